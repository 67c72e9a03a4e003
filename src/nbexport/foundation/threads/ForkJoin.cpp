#include <nbexport/foundation/threads/ForkJoin.h>

#include <oneapi/tbb/task_group.h>

#include <exception>

#ifdef NBEXPORT_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace Varnholt::Stratavox {
namespace {

/// A hand-over between two threads. The thread sanitizer cannot see the ones inside oneTBB, so it is told of them.
struct Handover
{
#ifdef NBEXPORT_THREAD_SANITIZER
    void give()
    {
        __tsan_release(this);
    }
    void take()
    {
        __tsan_acquire(this);
    }
#else
    void give() {}
    void take() {}
#endif
};

std::exception_ptr failureOf(const std::function<void()>& work)
{
    try {
        work();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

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
    // Isolated, so that a host which cancels a task group of its own cannot make ours skip work unnoticed.
    tbb::task_group_context context(tbb::task_group_context::isolated);
    tbb::task_group group(context);
    Handover fork;
    Handover join;
    std::exception_ptr failureElsewhere;

    fork.give();
    group.run([&] {
        fork.take();
        failureElsewhere = failureOf(elsewhere);
        join.give();
    });
    const std::exception_ptr failureHere = failureOf(here);
    group.wait();
    join.take();

    if (failureHere || failureElsewhere)
        std::rethrow_exception(failureHere ? failureHere : failureElsewhere);
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body)
{
    if (count > 0)
        runRange(0, count, body);
}

} // namespace Varnholt::Stratavox
