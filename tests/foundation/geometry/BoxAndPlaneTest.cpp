/*
 * Checks boxes and planes with values that can be worked out by hand: faces that count as inside,
 * empty boxes, rotated and scaled boxes, and planes under a transform.
 */
#include <nbexport/foundation/geometry/NBOrientedBoundingBox.h>
#include <nbexport/foundation/geometry/NBPlane.h>

#include <support/Vectors.h>

namespace Varnholt::Stratavox {
namespace {

using Testing::IsNear;

const NBBox kUnitBox({0, 0, 0}, {1, 1, 1});

TEST(Box, IncludesItsFaces)
{
    EXPECT_TRUE(kUnitBox.pointInBox({1, 0, 1}));
    EXPECT_FALSE(kUnitBox.pointInBox({std::nextafter(1.0, 2.0), 0, 1}));
    EXPECT_TRUE(kUnitBox.intersect(NBBox({1, 1, 1}, {2, 2, 2})));
    EXPECT_FALSE(kUnitBox.intersect(NBBox({0, 0, 1.1}, {1, 1, 2})));
}

TEST(Box, AnEmptyOneMeetsNothingAndAddsNothing)
{
    const NBBox empty;
    EXPECT_FALSE(empty.intersect(kUnitBox));
    // Moving or widening an empty box must not turn it into a real one.
    EXPECT_TRUE(empty.getTransformed(NBTransform::fromTranslation({1, 2, 3})).getExpanded(1).isEmpty());

    NBBox grown = kUnitBox;
    grown.updateBounds(empty);
    EXPECT_EQ(grown, kUnitBox);
}

TEST(Box, AnOrientedOneKeepsItsOwnEdgeLengths)
{
    // The scale acts before the rotation. The edges become 2, 3 and 4, the turn about z maps (x,
    // y) to (-y, x), and the shift adds 10 to x. The far corner (2, 3, 4) thus lands on (7, 2, 4).
    NBRotationMatrix rotation = NBRotationMatrix::fromEulerDegrees({0, 0, 90});
    rotation.scale({2, 3, 4});
    const NBOrientedBoundingBox box(kUnitBox, {rotation, {10, 0, 0}});

    EXPECT_THAT(box.getSize(), IsNear({2, 3, 4}));
    EXPECT_THAT(box.getBounds().getMin(), IsNear({7, 0, 0}));
    EXPECT_THAT(box.getCorners()[7], IsNear({7, 2, 4}));
}

TEST(Plane, MeasuresProjectsAndIntersects)
{
    // The normal has length 2, so the plane is 2z - 4 = 0, or z = 2. Distances must be divided by
    // that length: z = 0.5 gives -1.5, not -3.
    const NBPlane plane({0, 0, 2}, -4.0);

    EXPECT_DOUBLE_EQ(plane.distanceToPlane({5, 5, 0.5}, true), -1.5);
    EXPECT_THAT(plane.projectionInPlane({5, 6, 9}), IsNear({5, 6, 2}));
    EXPECT_THAT(plane.intersect({0, 0, 0}, {1, 0, 1}), testing::Optional(IsNear({2, 0, 2})));
    EXPECT_FALSE(plane.intersect({0, 0, 0}, {1, 0, 0}));
}

TEST(Plane, KeepsItsInsideUnderAMirroringTransform)
{
    NBRotationMatrix rotation = NBRotationMatrix::fromEulerDegrees({10, 20, 30});
    // The negative factor mirrors, and the unequal ones tilt normals that are transformed like
    // ordinary vectors. Points on the plane must stay on it, and the positive side must stay
    // positive.
    rotation.scale({-1, 2, 5});
    const NBTransform transform(rotation, {7, 8, 9});
    const NBPlane plane = NBPlane({1, 1, 0}, NBVector3d(1, 0, 0)).getTransformed(transform);

    EXPECT_NEAR(plane.distanceToPlane(transform * NBVector3d(0, 1, 4), true), 0, 1e-12);
    EXPECT_GT(plane.distanceToPlane(transform * NBVector3d(1, 1, 0), true), 0);
}

} // namespace
} // namespace Varnholt::Stratavox
