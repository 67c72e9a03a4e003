/*
 * Checks 64-bit Morton codes: the bit that each axis sets, the clamping of points outside the
 * grid, and grids whose box or cell size is zero.
 */
#include <nbexport/foundation/geometry/NBMortonCodeHelper.h>

#include <gtest/gtest.h>

namespace Varnholt::Stratavox {
namespace {

// The lowest 63 bits set, which is 21 bits for each of the three axes.
constexpr std::uint64_t kLastCode = (std::uint64_t{1} << 63) - 1;

TEST(MortonCode, InterleavesEveryBitWithXLowest)
{
    const NBMortonCodeHelper grid({10, 20, 30}, 1.0);
    for (unsigned bit = 0; bit < NBMortonCodeHelper::kMaxDepth; ++bit) {
        for (unsigned axis = 0; axis < 3; ++axis) {
            NBVector3d point = grid.getMin();
            // Cells have size 1, so this moves 2^bit cells along one axis: bit 2 on axis 1 must
            // set code bit 3 * 2 + 1 = 7.
            point[axis] += 1U << bit;
            EXPECT_EQ(grid.pointToCode64(point), std::uint64_t{1} << (3 * bit + axis));
        }
    }
}

TEST(MortonCode, NeverWrapsOnOrBeyondABoxsFaces)
{
    const NBBox box({-0.3, 5400000.1, 7}, {99.7, 5400100.1, 107});
    const NBMortonCodeHelper grid(box.getMin(), NBMortonCodeHelper::calculateResolution64Bit(box));

    EXPECT_EQ(grid.pointToCode64(box.getMin()), 0U);
    EXPECT_EQ(grid.pointToCode64(box.getMax()), kLastCode);
    EXPECT_EQ(grid.pointToCode64({-1e300, -1e300, std::nan("")}), 0U);
    EXPECT_EQ(grid.pointToCode64({1e300, 1e300, 1e300}), kLastCode);
    // At depth 2 an axis has cells 0 to 3, so 9 clamps to 3 and all six bits are set.
    EXPECT_EQ(NBMortonCodeHelper({0, 0, 0}, 1.0, 2).pointToCode64({9, 9, 9}), 63U);
}

TEST(MortonCode, ABoxWithoutSizeIsOneCell)
{
    const NBVector3d point(1, 2, 3);
    const double resolution = NBMortonCodeHelper::calculateResolution64Bit({point, point});

    EXPECT_GT(resolution, 0);
    EXPECT_EQ(NBMortonCodeHelper(point, resolution).pointToCode64(point), 0U);
    EXPECT_EQ(NBMortonCodeHelper(point, 0.0).pointToCode64({4, 5, 6}), 0U);
}

} // namespace
} // namespace Varnholt::Stratavox
