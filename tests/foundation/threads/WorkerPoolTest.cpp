#include <nbexport/foundation/threads/ThreadStart.h>
#include <nbexport/foundation/threads/WorkerPool.h>

#include <support/LogCapture.h>
#include <support/NoThreadsLeft.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;

/// Sums 1 to `last` by halving the range on each fork, and notes the threads that took part.
int sumOnThePool(WorkerPool& pool, int first, int last, std::set<std::thread::id>& threads, std::mutex& mutex)
{
    {
        const std::scoped_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
    }
    if (first == last)
        return first;
    const int middle = (first + last) / 2;
    int low = 0;
    int high = 0;
    pool.forkJoin([&] { low = sumOnThePool(pool, first, middle, threads, mutex); },
                  [&] { high = sumOnThePool(pool, middle + 1, last, threads, mutex); });
    return low + high;
}

TEST(WorkerPool, WithoutAThreadToStartItDoesAllTheWorkOnTheForkingThread)
{
    const LogCapture log;
    std::optional<WorkerPool> pool;
    {
        const NoThreadsLeft noThreads;
        pool.emplace(3);
        EXPECT_THROW(Utility::Threading::startThread([] {}), std::system_error);
    }
    EXPECT_EQ(pool->getThreadCount(), 0U);
    EXPECT_TRUE(log.contains("the worker pool runs with 0 of 3 threads"));

    std::set<std::thread::id> threads;
    std::mutex mutex;
    EXPECT_EQ(sumOnThePool(*pool, 1, 1000, threads, mutex), 500'500);
    EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
    EXPECT_THROW(pool->forkJoin([] {}, [] { throw std::range_error("failed"); }), std::range_error);
}

/// A pool of `wanted` threads that got only `given` of them.
void startShortOfThreads(std::optional<WorkerPool>& pool, std::size_t wanted, std::size_t given)
{
    const FewThreadsLeft fewThreads(given);
    pool.emplace(wanted);
}

/// Lets the pool try again at its next fork to start the threads it is missing.
void waitForTheRetry()
{
    std::this_thread::sleep_for(WorkerPool::kRetryPeriod);
}

TEST(WorkerPool, APoolThatGotSomeOfItsThreadsStartsTheRestAtALaterFork)
{
    const LogCapture log;
    std::optional<WorkerPool> pool;
    startShortOfThreads(pool, 6, 2);
    EXPECT_EQ(pool->getThreadCount(), 2U);
    EXPECT_TRUE(log.contains("the worker pool runs with 2 of 6 threads: no thread can be started"));

    waitForTheRetry();
    pool->forkJoin([] {}, [] {});
    EXPECT_EQ(pool->getThreadCount(), 6U);
}

TEST(WorkerPool, TheLineOfAShortageIsLoggedOutsideThePoolSoThatTheSinkMayFork)
{
    std::optional<WorkerPool> pool;
    startShortOfThreads(pool, 6, 2);
    waitForTheRetry();

    // The sink waits for another thread's fork, then forks itself. The wait ends on time only if that fork stalls,
    // and the other thread's future outlives the sink so that a stalled fork can still end.
    constexpr std::chrono::seconds kGenerousWait{30};
    std::future<void> otherFork;
    std::optional<std::future_status> otherForkWait;
    bool forkedInTheSink = false;
    const LogCapture log([&](std::string_view message) {
        if (message.find("4 of 6") == std::string_view::npos)
            return;
        otherFork = std::async(std::launch::async, [&] { pool->forkJoin([] {}, [] {}); });
        otherForkWait = otherFork.wait_for(kGenerousWait);
        if (otherForkWait == std::future_status::ready)
            pool->forkJoin([] {}, [&] { forkedInTheSink = true; });
    });
    {
        const FewThreadsLeft fewThreads(2);
        pool->forkJoin([] {}, [] {});
    }

    EXPECT_TRUE(log.contains("the worker pool runs with 4 of 6 threads"));
    EXPECT_EQ(otherForkWait, std::future_status::ready) << "the other thread's fork waited for the sink";
    EXPECT_TRUE(forkedInTheSink);
    EXPECT_EQ(pool->getThreadCount(), 4U);
}

TEST(WorkerPool, SidesThatWaitForEachOtherEndOnAPoolOfOneThread)
{
    WorkerPool pool(1);
    ASSERT_EQ(pool.getThreadCount(), 1U);
    // The one thread may take the side that waits; the side that ends the wait must then find another.
    std::atomic<bool> released = false;
    const auto waitForRelease = [&] { released.wait(false); };
    const auto release = [&] {
        released = true;
        released.notify_all();
    };
    pool.forkJoin([&] { pool.forkJoin([] {}, release); }, waitForRelease);
    EXPECT_TRUE(released);
}

} // namespace
} // namespace Varnholt::Stratavox
