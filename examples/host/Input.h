#pragma once

#include <nbexport/project/NBProjectData.h>

#include <memory>
#include <string>

namespace Varnholt::Stratavox::Host {

/// Opens a command's input file. Throws as `requireSuccess` does unless all of it has loaded, and else `Cancelled`
/// after a Ctrl-C: a load cannot be cancelled, so it ends first, leaves nothing behind, and has its warnings told
/// first, such as a restore of the project and where its damaged file went.
std::unique_ptr<NBEngineState> openInput(const std::wstring& path);
/// The same for a command that takes projects only.
std::unique_ptr<Project::NBProjectData> openProject(const std::wstring& path);

/// Opens a scan or a project that a job has just written, while a job may still run. Throws unless all of it has
/// loaded, with the library's first complaint about it, which is not told for the job.
std::unique_ptr<NBEngineState> openOutput(const std::wstring& path);

} // namespace Varnholt::Stratavox::Host
