/*
 * Checks the packing of normals into 16-bit indices in both directions: the angular error over
 * random directions, the stability of each index, and the exact or invalid special cases.
 */
#include <nbexport/foundation/geometry/Math.h>
#include <nbexport/foundation/geometry/NormalUtils.h>

#include <support/Vectors.h>

#include <random>

namespace Varnholt::Stratavox::NormalUtils {
namespace {

TEST(NormalIndex, EveryDirectionComesBackWithinOneDegree)
{
    // The fixed seed makes each run test the same directions.
    std::mt19937 random(1);
    std::normal_distribution<float> component;
    double smallestCosine = 1;
    for (int i = 0; i < 300'000; ++i) {
        // Three independent normal components favour no direction, unlike uniform ones, which
        // would crowd towards a cube's corners.
        const NBVector3f normal{component(random), component(random), component(random)};
        const NBVector3d decoded(normalForIndex(indexForNormal(normal)));
        // The smallest cosine belongs to the largest angle, so one value kept over the loop bounds
        // every error.
        smallestCosine = std::min(smallestCosine, decoded.dot(NBVector3d(normal).normalized()));
    }
    EXPECT_LT(Math::toDegrees(std::acos(smallestCosine)), 1.0);
}

TEST(NormalIndex, EveryIndexIsStable)
{
    for (std::uint16_t index = 0; index < kIndexCount; ++index)
        ASSERT_EQ(indexForNormal(normalForIndex(index)), index);
}

TEST(NormalIndex, AxesAreExactAndNonsenseIsNoNormal)
{
    for (const NBVector3f axis : {NBVector3f(1, 0, 0), {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}})
        EXPECT_EQ(normalForIndex(indexForNormal(axis)), axis);
    EXPECT_EQ(indexForNormal({std::nanf(""), 0, 1}), kNoNormal);
    EXPECT_EQ(normalForIndex(0xFFFF), NBVector3f());
}

} // namespace
} // namespace Varnholt::Stratavox::NormalUtils
