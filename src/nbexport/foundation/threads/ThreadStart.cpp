#include <nbexport/foundation/threads/ThreadStart.h>
#include <nbexport/foundation/threads/ThreadStartTesting.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace Varnholt::Stratavox::Utility::Threading {
namespace {

constexpr std::size_t kStartsUnlimited = SIZE_MAX;

/// How many more starts a test lets succeed.
std::atomic<std::size_t> startsLeft{kStartsUnlimited};

void requireThreadsGiven()
{
    std::size_t left = startsLeft.load(std::memory_order_relaxed);
    do {
        if (left == kStartsUnlimited)
            return;
        if (left == 0)
            throw std::system_error(EAGAIN, std::generic_category(), "no thread can be started");
    } while (!startsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed));
}

} // namespace

std::thread startThread(std::function<void()> work)
{
    requireThreadsGiven();
    return std::thread(std::move(work));
}

std::future<void> startTask(std::function<void()> work)
{
    requireThreadsGiven();
    return std::async(std::launch::async, std::move(work));
}

void Testing::refuseThreadStarts(bool refuse)
{
    startsLeft = refuse ? 0 : kStartsUnlimited;
}

void Testing::refuseThreadStartsAfter(std::size_t starts)
{
    startsLeft = starts;
}

} // namespace Varnholt::Stratavox::Utility::Threading
