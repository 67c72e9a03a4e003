#include <nbexport/foundation/threads/WorkerPoolGuard.h>

#include <nbexport/foundation/threads/ForkJoin.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox {
namespace {

using tbb::global_control;

/// Long enough for the pool to start its threads on a busy machine.
constexpr std::chrono::milliseconds kLongestWaitForThePool{1000};
/// Beside its stack, a thread's first allocation may reserve an allocator arena of this size, and the pool's threads
/// allocate at once.
constexpr std::uint64_t kAllocatorArenaSize = std::uint64_t{64} << 20U;

/// What the process may still map under its limit; nothing when it has no limit.
std::optional<std::uint64_t> addressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur - std::min<std::uint64_t>(limit.rlim_cur, used);
}

void* holdUntilReleased(void* released)
{
    static_cast<std::latch*>(released)->wait();
    return nullptr;
}

/// Whether `wanted` threads can live at the same time, each with a stack of `stackSize`.
bool threadsStart(std::size_t wanted, std::size_t stackSize)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, stackSize);

    std::latch released(1);
    std::vector<pthread_t> started;
    started.reserve(wanted);
    for (pthread_t thread{}; started.size() < wanted; started.push_back(thread)) {
        if (pthread_create(&thread, &attributes, holdUntilReleased, &released) != 0)
            break;
    }
    pthread_attr_destroy(&attributes);
    released.count_down();
    for (const pthread_t thread : started)
        pthread_join(thread, nullptr);
    return started.size() == wanted;
}

/// The larger of the pool's stack and the one that a thread gets by default.
std::size_t stackSize()
{
    std::size_t defaultSize = 0;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &defaultSize);
        pthread_attr_destroy(&attributes);
    }
    return std::max(defaultSize, global_control::active_value(global_control::thread_stack_size));
}

bool roomForPool(std::size_t workers, std::size_t threadsToSpare)
{
    const std::size_t threads = workers + threadsToSpare;
    const std::size_t stack = stackSize();
    const std::optional<std::uint64_t> left = addressSpaceLeft();
    if (left && *left / threads < stack + kAllocatorArenaSize)
        return false;
    return threadsStart(threads, stack);
}

/// Keeps `workers` threads of the pool busy together for a moment, which makes it start them now. False when they did
/// not all come.
bool startPool(std::size_t workers)
{
    const std::size_t everyone = workers + 1;
    const auto deadline = std::chrono::steady_clock::now() + kLongestWaitForThePool;
    std::atomic<std::size_t> arrived = 0;
    parallelFor(everyone, [&](std::size_t /*index*/) {
        ++arrived;
        while (arrived < everyone && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    });
    return arrived == everyone;
}

std::mutex poolMutex;
/// Set from a moment when there was no room for the pool's threads until a guard finds room again. A pool that is
/// allowed to grow starts its threads at once, on the thread that allows it, so it must not grow on a guess. It is
/// never destroyed otherwise, since the end of the process must not start threads.
global_control* callersOnly = nullptr;
std::size_t liveGuards = 0;
/// Whether a living guard has seen every thread of the pool at work. The pool keeps them while a thread that has used
/// it lives, and every guard's thread has.
bool poolComplete = false;

/// The pool's threads, beside the callers'.
std::size_t fullPool()
{
    const std::size_t parallelism = callersOnly != nullptr
                                        ? static_cast<std::size_t>(tbb::info::default_concurrency())
                                        : global_control::active_value(global_control::max_allowed_parallelism);
    return parallelism - 1;
}

void letPoolGrow()
{
    delete std::exchange(callersOnly, nullptr);
}

/// The pool's threads that exist go on, but it starts no more.
void keepPoolToCallers()
{
    if (callersOnly == nullptr)
        callersOnly = new global_control(global_control::max_allowed_parallelism, 1);
}

} // namespace

WorkerPoolGuard::WorkerPoolGuard(std::size_t threadsToSpare)
{
    const std::scoped_lock lock(poolMutex);
    const std::size_t workers = fullPool();
    if (poolComplete && callersOnly == nullptr) {
        // Makes this thread one that keeps the pool's threads alive.
        forkJoin([] {}, [] {});
        m_workers = workers;
    } else if (workers > 0 && roomForPool(workers, threadsToSpare)) {
        letPoolGrow();
        poolComplete = startPool(workers);
        if (poolComplete)
            m_workers = workers;
        else
            keepPoolToCallers();
    } else {
        keepPoolToCallers();
    }
    ++liveGuards;
}

WorkerPoolGuard::~WorkerPoolGuard()
{
    const std::scoped_lock lock(poolMutex);
    if (--liveGuards == 0)
        poolComplete = false;
    if (callersOnly != nullptr && roomForPool(fullPool(), 0))
        letPoolGrow();
}

} // namespace Varnholt::Stratavox
