/*
 * Turns two command line options into the bit flags of an export job. One table of names serves
 * both to check the input and to translate it, so a new column needs only an entry there.
 */
#pragma once

#include <nbexport/export/ExportFlags.h>

#include <CLI/CLI.hpp>

namespace Varnholt::Stratavox::Host {

/// The options that make up a job's export flags.
class ColumnOptions
{
public:
    // The command keeps references to the members, so this object must stay in place until parsing
    // is done.
    void addTo(CLI::App& command)
    {
        command
            .add_option("--columns", m_columns,
                        "The columns of a PTS line besides x, y and z, separated by commas, each where the scans have "
                        "it; an E57 file carries whatever the scans have")
            ->delimiter(',')
            ->allow_extra_args(false)
            ->check(CLI::IsMember(flagsByName()))
            ->capture_default_str();
        command.add_flag("--merge", m_merge, "Put all scans into one E57 point set");
    }

    int exportFlags() const
    {
        int flags = m_merge ? Export::ExportFlags::kMergeScans : 0;
        // The check has let only known names through, so `at` finds them.
        for (const std::string& column : m_columns)
            flags |= flagsByName().at(column);
        return flags;
    }

private:
    static std::map<std::string, int> flagsByName()
    {
        using namespace Export::ExportFlags;
        return {{"intensity", kIntensity}, {"color", kColor}, {"normals", kNormals}};
    }

    std::vector<std::string> m_columns{"intensity", "color"};
    bool m_merge = false;
};

} // namespace Varnholt::Stratavox::Host
