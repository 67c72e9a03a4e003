/*
 * Holds one process-wide atomic pointer, so any thread can set or read the current process without
 * a lock.
 */
#include <nbexport/foundation/threads/NBLongRunningProcess.h>

#include <atomic>

namespace Varnholt::Stratavox::Utility::Threading {
namespace {

std::atomic<NBLongRunningProcess*> currentProcess{nullptr};

} // namespace

NBLongRunningProcess::~NBLongRunningProcess()
{
    // A failed exchange overwrites its first argument, hence the copy of `this`.
    NBLongRunningProcess* self = this;
    currentProcess.compare_exchange_strong(self, nullptr);
}

void NBLongRunningProcess::setCurrentRunningProcess(NBLongRunningProcess* process)
{
    currentProcess = process;
}

NBLongRunningProcess* NBLongRunningProcess::getCurrentRunningProcess()
{
    return currentProcess;
}

} // namespace Varnholt::Stratavox::Utility::Threading
