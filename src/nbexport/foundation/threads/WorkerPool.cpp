#include <nbexport/foundation/threads/WorkerPool.h>

#include <nbexport/foundation/Memory.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/threads/ThreadStart.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <exception>
#include <string>
#include <thread>
#include <utility>

namespace Varnholt::Stratavox {
namespace {

/// What glibc reserves for the allocator arena of a thread.
constexpr std::uint64_t kAllocatorArenaSize = std::uint64_t{64} << 20U;
constexpr std::uint64_t kFallbackStackSize = std::uint64_t{8} << 20U;
/// Under an address space limit, the threads take at most this share of the room that is left.
constexpr std::uint64_t kShareOfRoomForThreads = 2;

/// The cores that the process may run on, as oneTBB counts them. Asked of the system and not of oneTBB, whose answer
/// comes from a once-only initialisation that, when it runs out of memory, leaves every later call spinning.
std::size_t usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&cores));
    // More cores than a fixed set can hold.
    return std::max(1U, std::thread::hardware_concurrency());
}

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
    // Growing the list later could fail with a started thread in hand, which would end the process.
    m_threads.reserve(m_wanted);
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
    static WorkerPool pool(std::max<std::size_t>(1, usableCores()) - 1);
    return pool;
}

void WorkerPool::startMissingThreads()
{
    std::string shortage;
    {
        const std::scoped_lock lock(m_mutex);
        m_lastAttempt = std::chrono::steady_clock::now().time_since_epoch().count();
        shortage = startThreadsWithRoom();
    }
    // After the lock: a slow sink would stall every fork, and one that forks would wait for itself.
    if (!shortage.empty())
        NBLog::getLogFile()->addMessage(shortage, false);
}

std::string WorkerPool::startThreadsWithRoom()
{
    // Without a limit the room is boundless, and added to the threads started it would wrap.
    const std::size_t target = m_threads.size() + std::min(m_wanted - m_threads.size(), threadsWithRoom());
    try {
        while (m_threads.size() < target) {
            m_threads.push_back(Utility::Threading::startThread([this] { serve(); }));
            ++m_started;
        }
    } catch (const std::exception& refusal) {
        return shortageLine(refusal.what());
    }
    return m_threads.size() < m_wanted ? shortageLine("the address space limit leaves no room for more") : "";
}

std::size_t WorkerPool::threadsWithRoom()
{
    const std::optional<std::uint64_t> left = Memory::addressSpaceLeft();
    if (!left)
        return SIZE_MAX;
    // A thread maps its stack, and its first allocation an arena of the allocator. The work needs room too.
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    const std::uint64_t stackSize = stack.rlim_cur == RLIM_INFINITY ? kFallbackStackSize : stack.rlim_cur;
    return static_cast<std::size_t>(*left / kShareOfRoomForThreads / (stackSize + kAllocatorArenaSize));
}

std::string WorkerPool::shortageLine(const std::string& cause)
{
    // Once for each number of threads, as forks try again every second.
    if (std::exchange(m_threadsLogged, m_threads.size()) == m_threads.size())
        return {};
    return "the worker pool runs with " + std::to_string(m_threads.size()) + " of " + std::to_string(m_wanted) +
           " threads: " + cause;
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
