/*
 * Checks the camera's projection to pixels and its frustum against numbers worked out by hand.
 * Both start from one camera in front of a fixed centre, in perspective and orthographic form, and
 * each test adds small offsets to that centre. Broken coordinates must still give usable pixels.
 */
#include <nbexport/engine/scene/alKovaCamera.h>

#include <gtest/gtest.h>

namespace Varnholt::Stratavox {
namespace {

// At a northing of 5.4 million a float moves in steps of 0.5 m, or 15 pixels here, so the camera's
// position has to be subtracted in double.
const NBVector3d kCenter(500'000, 5'400'000, 100);

/// Stands 10 m south of the centre and looks north: east is to the right. At the centre, a metre takes 30 pixels.
alKovaCamera lookingNorth(bool orthographic)
{
    alKovaCamera camera;
    camera.setCameraSize(800, 600);
    camera.setCameraFieldOfView(90);
    camera.setCameraNearPlane(1);
    camera.setCameraFarPlane(100);
    camera.setOrtho(orthographic);
    camera.lookAt(kCenter - NBVector3d(0, 10, 0), kCenter, {0, 0, 1});
    return camera;
}

TEST(Camera, ProjectsWithEastToTheRightAndUpAtTheTop)
{
    // At 10 m depth, 2 m east and 1 m up shift the pixel by 60 and 30. At 20 m depth perspective
    // halves this to 30 and 15, while orthographic keeps it.
    const struct
    {
        NBVector3d offset;
        bool orthographic;
        NBVector2f pixel;
    } cases[] = {
        {{0, 0, 0}, false, {400, 299}}, {{2, 0, 1}, false, {460, 269}}, {{2, 10, 1}, false, {430, 284}},
        {{2, 0, 1}, true, {460, 269}},  {{2, 10, 1}, true, {460, 269}},
    };
    for (const auto& [offset, orthographic, pixel] : cases) {
        const alKovaCamera camera = lookingNorth(orthographic);
        const NBVector2f projected = camera.projectCamera(kCenter + offset, true);
        EXPECT_TRUE(projected.equals(pixel, 0.01F)) << projected.x << ", " << projected.y;
        EXPECT_NEAR(camera.projectCamera(kCenter + offset, false).y, 599 - pixel.y, 0.01);
    }
}

TEST(Camera, APointOfADamagedMeasurementLandsOnAFinitePixelOffTheScreen)
{
    for (const double east : {1e38, -1e308, HUGE_VAL, std::nan("")}) {
        const NBVector2f pixel = lookingNorth(false).projectCamera(kCenter + NBVector3d(east, 0, 0), true);
        // A length is finite only if both coordinates are, so one check covers x and y.
        EXPECT_TRUE(std::isfinite(pixel.length()) && std::abs(pixel.x) > 800) << east;
    }
}

TEST(Camera, FrustumEndsAtTheScreensEdgesAndTheClipPlanes)
{
    // Half the width, 400 pixels at 30 per metre, is 13.33 m. The near plane lies at -10 + 1 = -9
    // and the far one at 90.
    const struct
    {
        NBVector3d inside;
        NBVector3d outside;
    } pairs[] = {
        {{13.3, 0, 0}, {13.4, 0, 0}},  {{-13.3, 0, 0}, {-13.4, 0, 0}}, {{0, 0, 9.9}, {0, 0, 10.1}},
        {{0, 0, -9.9}, {0, 0, -10.1}}, {{0, -8.9, 0}, {0, -9.1, 0}},   {{0, 89, 0}, {0, 91, 0}},
    };
    for (const bool orthographic : {false, true}) {
        const alFrustum frustum = lookingNorth(orthographic).getFrustum();
        for (const auto& [inside, outside] : pairs) {
            EXPECT_TRUE(frustum.pointInFrustum(kCenter + inside));
            EXPECT_FALSE(frustum.pointInFrustum(kCenter + outside));
        }
        // At 20 m depth the perspective half width has grown to 26.7 m; the orthographic one stays
        // 13.3 m.
        EXPECT_EQ(frustum.pointInFrustum(kCenter + NBVector3d(20, 10, 0)), !orthographic);
        EXPECT_NEAR(frustum.getNearPlane().distanceToPlane(kCenter, true), 9, 1e-6);
    }
}

} // namespace
} // namespace Varnholt::Stratavox
