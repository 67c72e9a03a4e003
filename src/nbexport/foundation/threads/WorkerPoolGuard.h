#pragma once

#include <cstddef>

namespace Varnholt::Stratavox {

/// Keeps the shared worker pool of `forkJoin` and `parallelFor` from needing a thread that the system cannot give: the
/// pool cannot report such a failure, and ends the process instead.
///
/// While this lives, the pool has already started every thread it will use. That is all of them when the system could
/// give them at once, and `threadsToSpare` more for threads of the caller's own; otherwise it is none, and the pool's
/// work runs on the threads that call it, for every caller, until a guard finds room again. Making one, and ending one
/// of those, takes a few milliseconds; make it before work that may run short of threads or address space. Any thread
/// may hold one.
class WorkerPoolGuard
{
public:
    explicit WorkerPoolGuard(std::size_t threadsToSpare = 0);
    ~WorkerPoolGuard();
    WorkerPoolGuard(const WorkerPoolGuard&) = delete;
    WorkerPoolGuard& operator=(const WorkerPoolGuard&) = delete;

    /// The pool's threads beside the callers'.
    std::size_t workers() const { return m_workers; }

private:
    std::size_t m_workers = 0;
};

} // namespace Varnholt::Stratavox
