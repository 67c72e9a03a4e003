#pragma once

// For the tests alone, and not installed: a host that used it would change every job of its process.

#include <nbexport/export/unifier/UnifierCheckpoint.h>

#include <functional>

namespace Varnholt::Stratavox::Export {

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
