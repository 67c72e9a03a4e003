#include <nbexport/foundation/threads/ForkJoin.h>
#include <nbexport/foundation/threads/ForkJoinTesting.h>

#include <nbexport/foundation/threads/WorkerPool.h>

#include <algorithm>
#include <atomic>

namespace Varnholt::Stratavox {
namespace {

std::atomic<bool> forksRunInline = false;

/// Starts `count` runners, as many at once as there are threads to take them.
void startRunners(std::size_t count, const std::function<void()>& runner)
{
    if (count == 1) {
        runner();
        return;
    }
    const std::size_t half = count / 2;
    forkJoin([&] { startRunners(half, runner); }, [&] { startRunners(count - half, runner); });
}

} // namespace

void forkJoin(const std::function<void()>& here, const std::function<void()>& elsewhere)
{
    // A pool without threads runs both sides on the forking thread, exactly as a pool whose threads are all busy.
    static WorkerPool withoutThreads(0);
    (forksRunInline ? withoutThreads : WorkerPool::shared()).forkJoin(here, elsewhere);
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body)
{
    if (count == 0)
        return;
    // Each runner takes the next index until none are left, so a thread that is done with a short call takes another
    // instead of waiting for a long one: the calls are rarely of one length.
    std::atomic<std::size_t> next = 0;
    const std::size_t runners = std::min(count, forksRunInline ? 1 : WorkerPool::shared().getThreadCount() + 1);
    startRunners(runners, [&] {
        try {
            for (std::size_t index = next++; index < count; index = next++)
                body(index);
        } catch (...) {
            // The others start no further calls.
            next = count;
            throw;
        }
    });
}

namespace Testing {

void runForksInline(bool runInline)
{
    forksRunInline = runInline;
}

} // namespace Testing

} // namespace Varnholt::Stratavox
