#pragma once

#include <CLI/CLI.hpp>

/// Each command has a file of its own. It declares its arguments, and a callback that throws when the work fails.
namespace Varnholt::Stratavox::Host {

void addSampleCommand(CLI::App& app);
void addExportCommand(CLI::App& app);
void addRegionsCommand(CLI::App& app);
void addStructuredCommand(CLI::App& app);
void addPanoramasCommand(CLI::App& app);

} // namespace Varnholt::Stratavox::Host
