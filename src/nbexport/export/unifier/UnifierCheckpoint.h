#pragma once

#include <functional>

namespace Varnholt::Stratavox::Export {

/// Steps of a unifier run after its source has been read for the last time, on the job's thread. Until the run has
/// passed `Committing`, a cancel must still stop it and leave the earlier files.
enum class UnifierCheckpoint
{
    IndexingStarts,   ///< The points are in the indexer's temporary files, and the indexer is about to read them.
    ContainerWritten, ///< Each time the indexer has written a container of the scan.
    ScanWritten,      ///< The scan file is complete beside its place; for a project, the project is not yet made.
    ProjectWritten,   ///< The project file is complete beside its place.
};

/// Tells the watcher, if there is one, that the job's thread has reached `checkpoint`.
void passCheckpoint(UnifierCheckpoint checkpoint);

/// While it lives, `passCheckpoint` calls `watcher`, on the job's thread. It lets a test act at a step that no source
/// or memory query reaches.
class ScopedCheckpointWatch
{
public:
    using Watcher = std::function<void(UnifierCheckpoint)>;

    explicit ScopedCheckpointWatch(Watcher watcher);
    ~ScopedCheckpointWatch();
    ScopedCheckpointWatch(const ScopedCheckpointWatch&) = delete;
    ScopedCheckpointWatch& operator=(const ScopedCheckpointWatch&) = delete;

private:
    Watcher m_previous;
};

} // namespace Varnholt::Stratavox::Export
