#pragma once

#include <nbexport/project/NBProjectData.h>

#include <memory>
#include <string>

namespace Varnholt::Stratavox::Host {

/// Opens a command's input file. Throws as `requireSuccess` does unless all of it has loaded.
std::unique_ptr<NBEngineState> openInput(const std::wstring& path);
/// The same for a command that takes projects only.
std::unique_ptr<Project::NBProjectData> openProject(const std::wstring& path);

} // namespace Varnholt::Stratavox::Host
