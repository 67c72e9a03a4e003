#pragma once

#include <nbexport/export/NBExportProcess.h>

#include <functional>
#include <stop_token>
#include <string>

namespace Varnholt::Stratavox::Host {

/// Runs a job to its end, with a progress bar if there is a terminal. Ctrl-C cancels it; pressed before, the job does
/// not start. Throws as `requireSuccess` does, and `Cancelled` for any other end than success after a Ctrl-C; `output`
/// is what the job writes. After a success it allocates nothing, and marks the job done (see Step.h). `watch`, if
/// given, is called on this thread at every poll and once when the job has ended; a poll that runs out of memory is
/// passed over, but what the last call throws ends the run, so it names what the job wrote without throwing.
void runJob(Export::NBExportProcess& job, const std::wstring& output, const std::function<void()>& watch = {});

/// The same for a job that writes several files into `folder`. The folder is created first if it is missing, and
/// removed again if the job fails or is cancelled before it has put anything there.
void runJobInFolder(Export::NBExportProcess& job, const std::wstring& folder, const std::function<void()>& watch = {});

/// Work that is no job: it answers whether it succeeded, and Ctrl-C stops its token. `progress`, read from another
/// thread, gives how far it has come, from 0 to 100.
void runWork(const std::function<bool(const std::stop_token&)>& work, const std::function<int()>& progress,
             const std::wstring& output);

} // namespace Varnholt::Stratavox::Host
