#pragma once

#include <nbexport/export/unifier/UnifierSettings.h>

#include <CLI/CLI.hpp>

namespace Varnholt::Stratavox::Host {

/// The option that makes up a job's unifier settings.
class VoxelOption
{
public:
    void addTo(CLI::App& command)
    {
        command.add_option("--voxel", m_metres, "An .nbs or .nbp keeps one point per cube of this edge")
            ->type_name("METRES")
            ->check(CLI::PositiveNumber)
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
