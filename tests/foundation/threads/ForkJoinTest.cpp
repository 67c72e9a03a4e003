/*
 * Checks that forked work runs completely, that exceptions reach the caller, and that forks can be
 * kept on the calling thread.
 */
#include <nbexport/foundation/threads/ForkJoin.h>
#include <nbexport/foundation/threads/ForkJoinTesting.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Varnholt::Stratavox {
namespace {

TEST(ForkJoin, ParallelForVisitsEachIndexOnce)
{
    for (const std::size_t count : {0U, 1U, 2U, 10'001U}) {
        std::vector<int> visits(count);
        // Each index has its own element, so parallel increments need no lock; `at` throws for an
        // index out of range.
        parallelFor(count, [&](std::size_t index) { ++visits.at(index); });
        EXPECT_THAT(visits, testing::Each(1));
    }
}

TEST(ForkJoin, AnExceptionReachesTheCallerAfterTheOtherSideHasEnded)
{
    // A plain int suffices, since `forkJoin` returns or throws only after both sides have ended.
    int ended = 0;
    const auto work = [&] { ++ended; };
    const auto fail = [] { throw std::range_error("failed"); };

    EXPECT_THROW(forkJoin(work, fail), std::range_error);
    EXPECT_THROW(forkJoin(fail, work), std::range_error);
    EXPECT_EQ(ended, 2);
}

TEST(ForkJoin, InlineForksRunEverySideOnTheCallingThreadInOrder)
{
    Testing::runForksInline(true);
    // Unguarded `push_back` is valid only because inline forks stay on this thread.
    std::vector<std::size_t> visits;
    std::vector<std::thread::id> threads;
    parallelFor(100, [&](std::size_t index) {
        visits.push_back(index);
        threads.push_back(std::this_thread::get_id());
    });
    Testing::runForksInline(false);

    EXPECT_EQ(visits.size(), 100U);
    EXPECT_TRUE(std::ranges::is_sorted(visits));
    EXPECT_THAT(threads, testing::Each(std::this_thread::get_id()));
}

} // namespace
} // namespace Varnholt::Stratavox
