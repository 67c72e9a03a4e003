/*
 * Binds the --voxel option to a number kept here, rejects unusable text while CLI11 parses, and
 * turns the number into unifier settings afterwards. The command keeps a reference to that number,
 * so the object must stay in place until parsing is over.
 */
#pragma once

#include <nbexport/export/unifier/UnifierSettings.h>

#include <CLI/CLI.hpp>

#include <cmath>

namespace Varnholt::Stratavox::Host {

/// The option that makes up a job's unifier settings.
class VoxelOption
{
public:
    void addTo(CLI::App& command)
    {
        command.add_option("--voxel", m_metres, "An .nbs or .nbp keeps one point per cube of this edge")
            ->type_name("METRES")
            ->check(CLI::Validator(
                [](const std::string& text) {
                    double metres = 0;
                    const bool valid = CLI::detail::lexical_cast(text, metres) && metres > 0 && std::isfinite(metres);
                    // CLI11 takes an empty string as a pass and any other as the error text.
                    return valid ? std::string() : "the edge is a number of metres above 0, such as 0.02";
                },
                ""))
            ->capture_default_str();
    }

    Export::UnifierSettings settings() const
    {
        Export::UnifierSettings settings;
        settings.setMinVoxelSize(m_metres);
        return settings;
    }

private:
    double m_metres = Export::UnifierSettings().getMinVoxelSize();
};

} // namespace Varnholt::Stratavox::Host
