#include <nbexport/foundation/threads/WorkerPool.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/threads/ThreadStart.h>

#include <oneapi/tbb/info.h>

#include <algorithm>
#include <exception>
#include <string>

namespace Varnholt::Stratavox {
namespace {

std::exception_ptr failureOf(const std::function<void()>& work)
{
    try {
        work();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

struct WorkerPool::Side
{
    explicit Side(const std::function<void()>& work) : work(work) {}

    const std::function<void()>& work;
    std::exception_ptr failure;
    bool ended = false;
    std::condition_variable endedSignal;
};

WorkerPool::WorkerPool(std::size_t threads) : m_wanted(threads)
{
    startMissingThreads();
}

WorkerPool::~WorkerPool()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_sideQueued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

WorkerPool& WorkerPool::shared()
{
    static WorkerPool pool(std::max(1, tbb::info::default_concurrency()) - 1);
    return pool;
}

void WorkerPool::startMissingThreads()
{
    const std::scoped_lock lock(m_mutex);
    m_lastAttempt = std::chrono::steady_clock::now().time_since_epoch().count();
    try {
        while (m_threads.size() < m_wanted) {
            m_threads.push_back(Utility::Threading::startThread([this] { serve(); }));
            ++m_started;
        }
    } catch (const std::exception& refusal) {
        NBLog::getLogFile()->addMessage("the worker pool runs with " + std::to_string(m_threads.size()) + " of " +
                                            std::to_string(m_wanted) + " threads: " + refusal.what(),
                                        false);
    }
}

void WorkerPool::forkJoin(const std::function<void()>& here, const std::function<void()>& elsewhere)
{
    if (m_started < m_wanted) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        if (now - std::chrono::steady_clock::duration(m_lastAttempt) >= kRetryPeriod)
            startMissingThreads();
    }

    Side side(elsewhere);
    const bool handedOver = handOver(side);
    const std::exception_ptr failureHere = failureOf(here);
    if (handedOver)
        join(side);
    else
        side.failure = failureOf(elsewhere);
    if (failureHere || side.failure)
        std::rethrow_exception(failureHere ? failureHere : side.failure);
}

bool WorkerPool::handOver(Side& side)
{
    // While every thread is busy, a fork costs no more than this look, and its sides run one after the other.
    if (m_idleThreads.load(std::memory_order_relaxed) == 0)
        return false;
    {
        const std::scoped_lock lock(m_mutex);
        if (m_idleThreads <= std::ssize(m_queue))
            return false;
        m_queue.push_back(&side);
    }
    // After the lock, so that the woken thread does not wait for it at once.
    m_sideQueued.notify_one();
    return true;
}

void WorkerPool::join(Side& side)
{
    std::unique_lock lock(m_mutex);
    if (const auto queued = std::find(m_queue.rbegin(), m_queue.rend(), &side); queued != m_queue.rend()) {
        m_queue.erase(std::next(queued).base());
        lock.unlock();
        side.failure = failureOf(side.work);
        return;
    }
    side.endedSignal.wait(lock, [&] { return side.ended; });
}

void WorkerPool::runTaken(Side& side, std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    std::exception_ptr failure = failureOf(side.work);
    lock.lock();
    side.failure = std::move(failure);
    side.ended = true;
    // Under the lock, since the forking thread may end the side's life as soon as it sees it ended.
    side.endedSignal.notify_one();
}

void WorkerPool::serve()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_idleThreads;
        m_sideQueued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        --m_idleThreads;
        if (m_stopping)
            return;
        Side& side = *m_queue.front();
        m_queue.pop_front();
        runTaken(side, lock);
    }
}

} // namespace Varnholt::Stratavox
