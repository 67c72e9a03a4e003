#pragma once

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

} // namespace Varnholt::Stratavox::Export
