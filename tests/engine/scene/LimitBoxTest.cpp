/*
 * Checks that the limit box can be rebuilt from loose face corners and how it behaves before and
 * after it is set. The first test stores known boxes as faces in random order and probes points at
 * and just past their sides. The second walks one box through its default, following, set, moved
 * and reset states, so its steps depend on their order.
 */
#include <nbexport/engine/scene/alLimitBox.h>

#include <support/TempFolder.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

#include <random>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;

LimitBoxNode shuffledFacesOf(const NBOrientedBoundingBox& box, std::mt19937& random)
{
    const std::array<NBVector3d, 8> corners = box.getCorners();
    LimitBoxNode node;
    for (std::size_t f = 0; f < node.faces.size(); ++f) {
        std::size_t count = 0;
        for (std::size_t corner = 0; corner < corners.size(); ++corner) {
            // Bit f / 2 of the corner's index picks the axis and f % 2 the side, so face 3 takes
            // corners 2, 3, 6 and 7.
            if ((corner >> (f / 2) & 1U) == f % 2)
                node.faces[f].points[count++] = corners[corner];
        }
        std::shuffle(node.faces[f].points.begin(), node.faces[f].points.end(), random);
    }
    std::shuffle(node.faces.begin(), node.faces.end(), random);
    return node;
}

TEST(LimitBox, IsTheSameBoxWhateverTheOrderOfItsFacesAndIncludesThem)
{
    const NBTransform placement(NBRotationMatrix::fromEulerDegrees({10, 20, 30}), {432'000.1, 5'400'000.2, 300});
    std::mt19937 random(1);
    // The last three sizes are flat, a line and a single point, where faces coincide or collapse
    // and give no usable normal.
    for (const NBVector3d& size : {NBVector3d(8, 3, 1), {2, 2, 2}, {500, 0.01, 40}, {4, 5, 0}, {0, 6, 0}, {0, 0, 0}}) {
        const NBBox local({}, size);
        for (int attempt = 0; attempt < 10; ++attempt) {
            alLimitBox box;
            box.onLoad(shuffledFacesOf(NBOrientedBoundingBox(local, placement), random));
            for (const NBVector3d& corner : local.getCorners())
                EXPECT_TRUE(box.pointInBox(placement * corner, false)) << size;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                for (const double beyond : {-1e-4, size[axis] + 1e-4}) {
                    // Starting from the centre leaves just one axis outside, so that side alone
                    // must reject the point. The 0.1 mm margin is far above double rounding at
                    // these coordinates.
                    NBVector3d point = local.getCenter();
                    point[axis] = beyond;
                    EXPECT_FALSE(box.pointInBox(placement * point, false)) << size;
                }
            }
        }
    }
}

TEST(LimitBox, FollowsTheProjectAndHidesNothingUntilItIsSet)
{
    const TempFolder folder;
    NBEngineState state;
    alLimitBox& box = *state.getActiveLimitBox();
    EXPECT_EQ(box.getOrientedBounds().getBounds(), NBBox({-5, -5, 0}, {5, 5, 5}));

    addScan(state, folder / L"a.nbs", pointsAt({{-20, 0, 1}, {30, 40, 50}}));
    EXPECT_EQ(box.getOrientedBounds().getBounds(), NBBox({-20, 0, 1}, {30, 40, 50}));
    EXPECT_TRUE(box.pointInBox({1e6, 0, 0}, false));

    box.setBox(NBOrientedBoundingBox(NBBox({100, 0, 0}, 2)));
    box.setPosition({-100, 0, 0});
    EXPECT_TRUE(box.pointInBox({0, 0, 0}, false));
    // With true the box is tested where it was before setPosition moved it; with false, where it
    // is now.
    EXPECT_TRUE(box.pointInBox({100, 0, 0}, true));
    EXPECT_FALSE(box.pointInBox({100, 0, 0}, false));

    box.reset();
    EXPECT_TRUE(box.pointInBox({1e6, 0, 0}, false));
}

} // namespace
} // namespace Varnholt::Stratavox
