/*
 * Checks the closest points between a circle and a point or another circle, first with distances
 * known by hand and then against dense sampling of random pairs. Both ends of a result must also
 * lie on their circles, since a right length alone could join wrong points.
 */
#include <nbexport/foundation/geometry/NBCircle.h>
#include <nbexport/foundation/geometry/VectorMath.h>

#include <support/Vectors.h>

#include <random>

namespace Varnholt::Stratavox {
namespace {

using Testing::IsNear;

constexpr NBVector3d kX{1, 0, 0};
constexpr NBVector3d kY{0, 1, 0};
constexpr NBVector3d kZ{0, 0, 1};

// Both checks are needed: the first alone accepts a whole sphere, the second alone the whole
// plane.
void expectOnCircle(const NBVector3d& point, const NBCircle& circle)
{
    EXPECT_NEAR(point.distanceTo(circle.getCenter()), circle.getRadius(), 1e-8);
    EXPECT_NEAR(circle.getNormal().dot(point - circle.getCenter()), 0, 1e-8);
}

TEST(Circle, HasAClosestPointAlsoForPointsOnItsAxis)
{
    // Within the plane the point is (6, 8) from the centre, a length of 10. Scaled to the radius 5
    // this is (3, 4), which gives (4, 6, 3).
    EXPECT_THAT(NBCircle({1, 2, 3}, kZ, 5).closestPointOnCircle({7, 10, -4}), IsNear({4, 6, 3}));

    const NBCircle tilted({0.1, 0.2, 0.3}, {1, 2, 3}, 5);
    // From the axis all points of the circle are equally near, so any of them will do, but a
    // division by the zero offset must not spoil the result.
    for (const double along : {0.0, 0.7, -1000.0})
        expectOnCircle(tilted.closestPointOnCircle(tilted.getCenter() + tilted.getNormal() * along), tilted);
}

TEST(Circle, FindsTheShortestWayToAnother)
{
    // Near 5.4 million, neighbouring doubles are about 1e-9 apart, which leaves little room below
    // the tolerance of 1e-8.
    const NBVector3d survey{512345.678, 5412345.678, 312.5};
    const struct
    {
        const char* name;
        NBCircle a;
        NBCircle b;
        double distance;
    } cases[] = {
        {"side by side", {{}, kZ, 1}, {{3, 4, 0}, kZ, 2}, 2},
        {"at survey coordinates", {survey, kZ, 1}, {survey + NBVector3d(3, 4, 0), kZ, 2}, 2},
        {"at different heights", {{}, kZ, 1}, {{6, 0, 4}, kZ, 2}, 5},
        {"one inside the other", {{}, kZ, 5}, {{1, 0, 0}, kZ, 1}, 3},
        {"about one axis", {{}, kZ, 1}, {{0, 0, 4}, -kZ, 4}, 5},
        {"the same", {{}, kZ, 1}, {{}, kZ, 1}, 0},
        {"crossing", {{}, kZ, 1}, {{1, 0, 0}, kZ, 1}, 0},
        {"links of a chain", {{}, kZ, 1}, {{1, 0, 0}, kY, 1}, 1},
        {"through the other's axis", {{}, kZ, 4}, {{0, 0, 1}, kX, 1}, std::sqrt(17.0) - 1},
        {"without a radius", {{}, kZ, 0}, {{5, 0, 0}, kZ, 2}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asked from either circle the distance is the same, while start and end change places.
        for (const auto& [from, to] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
            const NBLineSegment3d gap = from.shortestDistance(to);
            EXPECT_NEAR(gap.start.distanceTo(gap.end), c.distance, 1e-8);
            expectOnCircle(gap.start, from);
            expectOnCircle(gap.end, to);
        }
    }
}

TEST(Circle, NoPointOfASkewCircleIsNearerThanTheShortestWay)
{
    // A fixed seed gives the same pairs on each run, so a reported pair number can be found again.
    std::mt19937 random(7);
    const auto number = [&] { return std::uniform_real_distribution(-2.0, 2.0)(random); };
    const auto circle = [&] {
        return NBCircle{{number(), number(), number()}, {number(), number(), number()}, number()};
    };
    for (int i = 0; i < 100; ++i) {
        const NBCircle a = circle();
        const NBCircle b = circle();
        double nearest = 1e9;
        for (const NBVector3d& offset : Math::generateCircle(a.getNormal(), a.getRadius(), 2000))
            nearest = std::min(nearest, b.shortestDistance(a.getCenter() + offset).lengthSquared());
        // Sampled points can only be as near as the true minimum or farther, so the computed
        // distance must not exceed theirs beyond rounding.
        EXPECT_LE(a.shortestDistance(b).lengthSquared(), nearest + 1e-12) << "pair " << i;
    }
}

} // namespace
} // namespace Varnholt::Stratavox
