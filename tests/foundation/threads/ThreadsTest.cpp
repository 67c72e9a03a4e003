/*
 * Checks the mutexes and the thread wrapper under real contention. The mutex tests run the same
 * round on several threads and count with a deliberately slow increment, so a lock that lets two
 * threads in shows up as a total that is too low. The thread test follows a worker through stop,
 * abandonment and a failed start.
 */
#include <nbexport/foundation/threads/NBMutex.h>
#include <nbexport/foundation/threads/NBReadWriteMutex.h>
#include <nbexport/foundation/threads/NBThread.h>

#include <support/NoThreadsLeft.h>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <system_error>

namespace Varnholt::Stratavox::Utility::Threading {
namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 500;

void onSeveralThreads(const std::function<void()>& round)
{
    // Holds the threads back until all have started, so that their rounds overlap. Declared before
    // the threads, it outlives them: the vector's destructor joins them first.
    std::latch ready(kThreads);
    std::vector<std::jthread> threads(kThreads);
    for (std::jthread& thread : threads) {
        thread = std::jthread([&] {
            ready.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i)
                round();
        });
    }
}

/// Loses counts unless it runs alone.
int countSlowly(int& count)
{
    const int next = count + 1;
    // Invites another thread between the read and the write, which makes a missing lock likely to
    // lose a count.
    std::this_thread::yield();
    return count = next;
}

TEST(SpinMutex, LetsOneThreadInAtATime)
{
    NBSpinMutex mutex;
    int count = 0;
    onSeveralThreads([&] {
        const std::scoped_lock lock(mutex);
        countSlowly(count);
    });
    EXPECT_EQ(count, kThreads * kRounds);
}

TEST(ReadWriteMutex, UpgradesDowngradesAndIsTakenAgainWhileWritersWait)
{
    const NBReadWriteMutex mutex;
    int count = 0;
    onSeveralThreads([&] {
        auto lock = mutex.createScopeLock(false);
        lock.upgradeToWriter();
        const int written = countSlowly(count);
        lock.downgradeToReader();
        std::this_thread::yield();
        // A second read lock on the same thread must not queue behind waiting writers, as they
        // wait for the first one and neither would move.
        const auto again = mutex.createScopeLock(false);
        EXPECT_EQ(count, written);
    });
    EXPECT_EQ(count, kThreads * kRounds);
}

TEST(ReadWriteMutex, ReadersShareIt)
{
    const NBReadWriteMutex mutex;
    auto lock = mutex.createScopeLock(true);
    lock.downgradeToReader();
    // If the downgrade kept the lock exclusive, `join` would never return.
    std::thread([&] { const auto other = mutex.createScopeLock(false); }).join();
}

TEST(Thread, StopsItsWorkerAndHandsBackItsException)
{
    struct Worker : NBIThreadWorker
    {
        void start() override
        {
            // Returns at once if `stop` has already set the flag, so the order of the two calls
            // does not matter.
            stopped.wait(false);
            throw std::bad_alloc();
        }
        void stop() override
        {
            stopped = true;
            stopped.notify_all();
        }
        std::atomic<bool> stopped{false};
    };

    Worker joined;
    NBThread thread(joined);
    thread.start();
    thread.stop();
    const std::exception_ptr failure = thread.join();
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), std::bad_alloc);

    Worker abandoned;
    // The temporary dies at the end of this statement, and its destructor must stop the worker.
    NBThread(abandoned).start();
    EXPECT_TRUE(abandoned.stopped);

    Worker refused;
    NBThread refusing(refused);
    {
        const Stratavox::Testing::NoThreadsLeft noThreads;
        EXPECT_THROW(refusing.start(), std::system_error);
    }
    // A start that failed leaves nothing to join and no exception to hand back.
    EXPECT_FALSE(refusing.join());
}

} // namespace
} // namespace Varnholt::Stratavox::Utility::Threading
