#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Varnholt::Stratavox {

/// Threads that take over one side of a fork (see `forkJoin`).
///
/// A side is handed over only while a thread is idle; one that no thread has begun when the forking thread is done
/// with its own is taken back and run by the forking thread. So the pool needs no thread at all to finish its work:
/// a system that cannot give threads makes it slower, never stuck, wrong or ended.
///
/// Any thread may fork; the pool must outlive its forks.
class WorkerPool
{
public:
    /// Starts up to `threads` threads, and under an address space limit no more than it leaves room for beside the
    /// work. Those that are missing are tried again by later forks, at most once in `kRetryPeriod`.
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// The pool of the library, with a thread for each core but the forking one.
    static WorkerPool& shared();

    static constexpr std::chrono::seconds kRetryPeriod{1};

    /// Runs `here` on the calling thread and `elsewhere` on a pool thread or, failing one, on the calling thread.
    /// Returns when both have ended; if either threw, throws that again.
    void forkJoin(const std::function<void()>& here, const std::function<void()>& elsewhere);

    std::size_t getThreadCount() const { return m_started; }

private:
    struct Side;

    /// Logs a shortage after the lock, so that the log's sink may fork.
    void startMissingThreads();
    /// Under the lock. Returns the line that tells a shortage, if there is one to tell.
    std::string startThreadsWithRoom();
    /// How many more threads the address space limit leaves room for.
    static std::size_t threadsWithRoom();
    /// Under the lock. The line that tells a shortage, or nothing if the last one told the same number of threads.
    std::string shortageLine(const std::string& cause);
    void serve();
    /// Queues `side` if an idle thread can take it.
    bool handOver(Side& side);
    /// Waits for a side handed over to the queue, and runs it if no thread has taken it.
    void join(Side& side);
    /// Runs a side taken from the queue, with the lock held before and after.
    void runTaken(Side& side, std::unique_lock<std::mutex>& lock);

    const std::size_t m_wanted;
    std::atomic<std::size_t> m_started{0};
    std::atomic<std::chrono::steady_clock::rep> m_lastAttempt{0};

    std::mutex m_mutex;                   ///< Guards what follows.
    std::condition_variable m_sideQueued; ///< A side is queued, or the pool stops.
    std::deque<Side*> m_queue;
    std::vector<std::thread> m_threads;
    std::atomic<std::ptrdiff_t> m_idleThreads{0}; ///< Waiting for a side to take; written under the lock.
    bool m_stopping = false;
    std::size_t m_threadsLogged = SIZE_MAX; ///< The number of threads in the last log line.
};

} // namespace Varnholt::Stratavox
