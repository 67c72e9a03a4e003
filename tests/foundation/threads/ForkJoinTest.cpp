#include <nbexport/foundation/threads/ForkJoin.h>

#include <gmock/gmock.h>

#include <stdexcept>
#include <vector>

namespace Varnholt::Stratavox {
namespace {

TEST(ForkJoin, ParallelForVisitsEachIndexOnce)
{
    for (const std::size_t count : {0U, 1U, 2U, 10'001U}) {
        std::vector<int> visits(count);
        parallelFor(count, [&](std::size_t index) { ++visits.at(index); });
        EXPECT_THAT(visits, testing::Each(1));
    }
}

TEST(ForkJoin, AnExceptionReachesTheCallerAfterTheOtherSideHasEnded)
{
    int ended = 0;
    const auto work = [&] { ++ended; };
    const auto fail = [] { throw std::range_error("failed"); };

    EXPECT_THROW(forkJoin(work, fail), std::range_error);
    EXPECT_THROW(forkJoin(fail, work), std::range_error);
    EXPECT_EQ(ended, 2);
}

} // namespace
} // namespace Varnholt::Stratavox
