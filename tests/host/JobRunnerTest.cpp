#include <host/JobRunner.h>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace Varnholt::Stratavox {
namespace {

TEST(JobRunner, APollThatRunsOutOfMemoryEndsNoWork)
{
    // The work ends only after several polls, each of which runs out of memory; none may stop it.
    constexpr int kPolls = 3;
    std::atomic<int> polls = 0;
    bool finished = false;
    EXPECT_NO_THROW(Host::runWork(
        [&](const std::stop_token& stop) {
            while (polls < kPolls && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            finished = !stop.stop_requested();
            return finished;
        },
        [&]() -> int {
            ++polls;
            throw std::bad_alloc();
        },
        L"out"));
    EXPECT_TRUE(finished);
}

} // namespace
} // namespace Varnholt::Stratavox
