#include <nbexport/foundation/threads/ThreadStart.h>
#include <nbexport/foundation/threads/ThreadStartTesting.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace Varnholt::Stratavox::Utility::Threading {
namespace {

std::atomic<bool> refusing{false};

void requireThreadsGiven()
{
    if (refusing.load(std::memory_order_relaxed))
        throw std::system_error(EAGAIN, std::generic_category(), "no thread can be started");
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
    refusing = refuse;
}

} // namespace Varnholt::Stratavox::Utility::Threading
