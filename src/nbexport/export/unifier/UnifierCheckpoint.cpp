/*
 * Hands each step of a job to one watcher shared by the whole process; watches nest, and must end
 * in reverse order, since each puts back the one it replaced.
 */
#include <nbexport/export/unifier/UnifierCheckpoint.h>
#include <nbexport/export/unifier/UnifierCheckpointTesting.h>

#include <mutex>
#include <utility>

namespace Varnholt::Stratavox::Export {
namespace {

std::mutex watcherMutex;
ScopedCheckpointWatch::Watcher watcher;

} // namespace

void passCheckpoint(UnifierCheckpoint checkpoint)
{
    ScopedCheckpointWatch::Watcher current;
    {
        const std::scoped_lock lock(watcherMutex);
        // A copy, so that a watch ending on another thread cannot destroy the function while it
        // runs.
        current = watcher;
    }
    // Unlocked, so that the watcher may cancel the job, which reaches every stage.
    if (current)
        current(checkpoint);
}

ScopedCheckpointWatch::ScopedCheckpointWatch(Watcher replacement)
{
    const std::scoped_lock lock(watcherMutex);
    m_previous = std::exchange(watcher, std::move(replacement));
}

ScopedCheckpointWatch::~ScopedCheckpointWatch()
{
    const std::scoped_lock lock(watcherMutex);
    watcher = std::move(m_previous);
}

} // namespace Varnholt::Stratavox::Export
