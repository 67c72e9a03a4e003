#pragma once

#include <nbexport/export/NBExportProcess.h>

#include <functional>
#include <stop_token>
#include <string>

namespace Varnholt::Stratavox::Host {

/// Runs a job to its end, with a progress bar if there is a terminal. Ctrl-C cancels it.
/// Throws as `requireSuccess` does; `output` is what the job writes.
void runJob(Export::NBExportProcess& job, const std::wstring& output);

/// The same for a job that writes several files into `folder`, which is created first if it is missing.
void runJobInFolder(Export::NBExportProcess& job, const std::wstring& folder);

/// The same for work that is no job: it answers whether it succeeded, and Ctrl-C stops its token.
void runWork(const std::function<bool(const std::stop_token&)>& work, const std::wstring& output);

} // namespace Varnholt::Stratavox::Host
