/*
 * Checks how the two ends of a measurement are placed before their distance is taken. A resolver
 * is handed both endpoints, may move them in place, and is then asked for the distance, so resolve
 * has to run before distance. A table of layouts with lengths worked out by hand goes through the
 * simple, axis, plane and automatic resolvers in both directions. The other tests cover ties, NaN
 * positions, the corner between two surfaces, and what an endpoint keeps of its quality metric.
 */
#include <support/Vectors.h>

#include <nbexport/annotation/endpoints/AdvancedMeasurementResolver.h>
#include <nbexport/annotation/endpoints/DesktopCylinderEndpoint.h>
#include <nbexport/annotation/endpoints/EndpointResolver.h>

#include <gtest/gtest.h>

namespace Varnholt::Stratavox::Project {
namespace {

using namespace Annotation;
using Testing::IsNear;
using End = std::shared_ptr<NBEndpoint>;

constexpr NBVector3d kX{1, 0, 0};
constexpr NBVector3d kY{0, 1, 0};
constexpr NBVector3d kZ{0, 0, 1};

End point(const NBVector3d& position)
{
    return std::make_shared<NBCoordinateEndpoint>(position);
}

/// It starts far from where it belongs.
End pipe(const NBVector3d& center, const NBVector3d& axis, double radius,
         CylinderSnapMode mode = CylinderSnapMode::Outer)
{
    return std::make_shared<NBCylinderEndpoint>(NBCylinder({center, axis}, radius), mode, NBVector3d(99, 99, 99));
}

void expectLength(EndpointResolver&& resolver, const NBEndpoint& from, const NBEndpoint& to, double length)
{
    // resolve changes the endpoints it is given, while the table's pair is used again by four
    // resolvers in two directions, so it works on clones.
    const std::array ends{from.clone(), to.clone()};
    resolver.resolve(*ends[0], *ends[1]);
    EXPECT_NEAR(resolver.distance(*ends[0], *ends[1]), length, 1e-5);
    for (const auto& end : ends) {
        const auto* onPipe = dynamic_cast<const NBCylinderEndpoint*>(end.get());
        if (onPipe != nullptr && onPipe->cylinderSnapMode == CylinderSnapMode::Outer) {
            // A point equals its closest point on the circle just when it lies on that circle, so
            // a pipe end still at (99, 99, 99) fails here.
            EXPECT_THAT(end->getPosition(),
                        IsNear(onPipe->cylinder.getCircle().closestPointOnCircle(end->getPosition())));
        }
    }
}

TEST(ResolverTest, LengthsMatchTheGeometryInEitherDirection)
{
    const struct
    {
        const char* name;
        End first;
        End second;
        NBVector3d axis;
        // In every row this is the hypotenuse of the two lengths below, such as 13 from 12 and 5.
        // Radii of outer pipes come off first: the pipes side by side are 7 apart in x, less 1 and
        // 2 leaves 4, and with 3 in z that makes 5.
        double straight;
        double alongAxis;
        double inPlane;
    } cases[] = {
        {"points", point({1, 1, 1}), point({4, 5, 13}), kZ, 13, 12, 5},
        {"pipe centre", pipe({3, 4, 0}, kZ, 1, CylinderSnapMode::Center), point({0, 0, 0}), kX, 5, 3, 4},
        {"upright pipe", pipe({3, 4, 0}, kZ, 1), point({0, 0, 3}), kZ, 5, 3, 4},
        {"pipe overhead", pipe({0, 0, 5}, kY, 1), point({0, 3, 0}), kZ, 5, 4, 3},
        {"pipes side by side", pipe({0, 0, 0}, kZ, 1), pipe({7, 0, 3}, kZ, 2), kX, 5, 4, 3},
        {"upright pipes", pipe({0, 0, 0}, kZ, 1), pipe({7, 0, 3}, kZ, 2), kZ, 5, 3, 4},
        {"crossing pipes", pipe({0, 0, 0}, kX, 1), pipe({0, 0, 6}, kY, 2), kZ, 3, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [from, to] : {std::pair(c.first, c.second), std::pair(c.second, c.first)}) {
            expectLength(EndpointSimpleResolver(), *from, *to, c.straight);
            expectLength(EndpointAxisResolver(c.axis), *from, *to, c.alongAxis);
            expectLength(EndpointPlaneResolver(c.axis), *from, *to, c.inPlane);
            // The automatic resolver keeps the longer part, so the pipe overhead gives 4 out of 4
            // and 3.
            expectLength(EndpointAutoResolver(c.axis), *from, *to, std::max(c.alongAxis, c.inPlane));
        }
    }
}

TEST(ResolverTest, AutomaticSnappingPrefersTheAxisOnATie)
{
    EndpointAutoResolver resolver(kZ);
    resolver.resolve(*point({0, 0, 0}), *point({2, 0, 2}));
    // Both parts are 2 long, so the distance cannot tell which one was chosen. The reference point
    // can: it is the first point moved along kZ.
    EXPECT_EQ(resolver.getReferencePoint(), NBVector3d(0, 0, 2));
}

TEST(ResolverTest, IterationsThatNeverSettleEnd)
{
    // Comparisons with NaN are false, so a loop waiting for a small enough step would never see
    // one. The test returns only if resolving also ends without convergence.
    const NBVector3d nowhere(std::nan(""), 0, 0);
    const End onPipe = pipe({0, 0, 0}, kY, 1);
    for (const End& other : {point(nowhere), pipe(nowhere, kY, 1)}) {
        EndpointAutoResolver resolver(kZ);
        resolver.resolve(*onPipe, *other);
        EXPECT_TRUE(std::isnan(resolver.distance(*onPipe, *other)));
    }
}

TEST(ResolverTest, FindsTheCornerOfTwoSurfacesUnlessTheyAreParallel)
{
    // These are the planes x = 0 and y = 0, which meet in a line along z. The corner takes height
    // 1 from the first point, and the second point moves from z = 3 to that height.
    const AdvancedResolution corner = AdvancedMeasurementResolver().resolve({{0, 5, 1}, kX}, {{5, 0, 3}, kY});
    EXPECT_THAT(corner.firstPoint, IsNear({0, 5, 1}));
    EXPECT_THAT(corner.secondPoint, IsNear({5, 0, 1}));
    EXPECT_THAT(corner.cornerPoint, IsNear({0, 0, 1}));

    // Without a usable meeting line the corner is the midpoint of both positions. The second
    // normal is about one degree off kX; its exact intersection would lie far away, near y = 237.
    for (const NBVector3d& normal : {-kX, NBVector3d(1, 0.017, 0).normalized(), NBVector3d()})
        EXPECT_THAT(AdvancedMeasurementResolver().resolve({{0, 0, 0}, kX}, {{4, 2, 0}, normal}).cornerPoint,
                    IsNear({2, 1, 0}));
}

TEST(ResolverTest, OnlyACylinderMetricBringsACoverage)
{
    DesktopCylinderEndpoint endpoint(NBCylinder({{}, kZ}, 1), CylinderSnapMode::Center, {});
    DataFit::NBCylinderQualityMetric metric;
    metric.coverage = 0.5;
    metric.inliers = {kX};
    endpoint.setQualityMetric(metric);
    // Cloned before the metric is replaced, so the checks at the end show that the copy keeps its
    // own coverage and inliers.
    const std::unique_ptr<NBEndpoint> copy = endpoint.clone();

    endpoint.setQualityMetric(DataFit::NBInlinerQualityMetric(metric));
    endpoint.clearInliers();
    EXPECT_EQ(endpoint.getQualityMetric().coverage, 0);
    EXPECT_TRUE(endpoint.getQualityMetric().inliers.empty());
    const DataFit::NBCylinderQualityMetric& copied = dynamic_cast<DesktopCylinderEndpoint&>(*copy).getQualityMetric();
    EXPECT_EQ(copied.coverage, 0.5);
    EXPECT_EQ(copied.inliers.size(), 1U);
}

} // namespace

} // namespace Varnholt::Stratavox::Project
