/*
 * Both ways of starting a thread pass through `started`, which first asks the test budget in
 * `startsLeft` and then rewords the system's refusal. A refused start and a real shortage thus
 * reach the caller as the same exception type with the same text.
 */
#include <nbexport/foundation/threads/ThreadStart.h>
#include <nbexport/foundation/threads/ThreadStartTesting.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace Varnholt::Stratavox::Utility::Threading {
namespace {

constexpr std::size_t kStartsUnlimited = SIZE_MAX;
constexpr const char* kNoThread = "no thread can be started";

/// How many more starts a test lets succeed.
std::atomic<std::size_t> startsLeft{kStartsUnlimited};

void requireThreadsGiven()
{
    std::size_t left = startsLeft.load(std::memory_order_relaxed);
    // A failed exchange reloads `left`, so the checks run again on the new value and concurrent
    // starts cannot take the budget below zero. With 2 left, two starts pass and the third throws.
    do {
        if (left == kStartsUnlimited)
            return;
        if (left == 0)
            throw std::system_error(EAGAIN, std::generic_category(), kNoThread);
    } while (!startsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed));
}

/// The system's own error says only "Resource temporarily unavailable": this one says what could not be had.
template <typename Start>
auto started(Start start)
{
    requireThreadsGiven();
    try {
        return start();
    } catch (const std::system_error& failure) {
        // Keeps the error code, so callers can still test for it.
        throw std::system_error(failure.code(), kNoThread);
    }
}

} // namespace

std::thread startThread(std::function<void()> work)
{
    return started([&] { return std::thread(std::move(work)); });
}

std::future<void> startTask(std::function<void()> work)
{
    return started([&] { return std::async(std::launch::async, std::move(work)); });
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
