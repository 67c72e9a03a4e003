#include <nbexport/foundation/threads/ForkJoin.h>

#include <nbexport/foundation/threads/WorkerPool.h>

#include <atomic>

namespace Varnholt::Stratavox {
namespace {

std::atomic<bool> forksRunInline = false;

void runRange(std::size_t begin, std::size_t end, const std::function<void(std::size_t)>& body)
{
    if (end - begin == 1) {
        body(begin);
        return;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    forkJoin([&] { runRange(begin, middle, body); }, [&] { runRange(middle, end, body); });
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
    if (count > 0)
        runRange(0, count, body);
}

namespace Testing {

void runForksInline(bool runInline)
{
    forksRunInline = runInline;
}

} // namespace Testing

} // namespace Varnholt::Stratavox
