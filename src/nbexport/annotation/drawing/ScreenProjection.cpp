/*
 * Projects panorama directions to pixels, tells which of them lie behind the camera, and tests
 * whether a pixel is close to a projected polyline.
 */
#include <nbexport/annotation/drawing/ScreenProjection.h>

#include <nbexport/engine/scene/alCamera.h>
#include <nbexport/foundation/geometry/NBLineSegment.h>
#include <nbexport/foundation/geometry/VectorMath.h>

namespace Varnholt::Stratavox::Project {
namespace {

NBVector3d unitVectorOf(const SphericalDirection& direction)
{
    return Math::directionAt(direction.azimuth, direction.elevation);
}

} // namespace

NBVector2f projectSphericalToScreen(const alCamera& camera, const SphericalProjection& projection,
                                    const NBVector3d& point)
{
    constexpr double kPanoramaRadius = 10.0;
    // Seen from the origin, only the direction of the point affects its pixel, so the distance of
    // the world point is dropped.
    return camera.projectCamera(unitVectorOf(projection(point)) * kPanoramaRadius, true);
}

bool isBehindCamera(const alCamera& camera, const SphericalDirection& direction)
{
    // Only the rotation applies, since a direction has no position. The camera looks along
    // negative z.
    return camera.getCameraTransform().rotateOnly(unitVectorOf(direction)).z >= 0;
}

bool passesNear(std::span<const NBVector3d> corners, const WorldToScreen& toScreen, const NBVector2f& pixel,
                float tolerance)
{
    // The polyline is not closed: four corners give three segments, and fewer than two give false.
    for (std::size_t index = 1; index < corners.size(); ++index) {
        const NBLineSegment2d line{NBVector2d(toScreen(corners[index - 1])), NBVector2d(toScreen(corners[index]))};
        if (line.distanceToPoint(NBVector2d(pixel)) < tolerance)
            return true;
    }
    return false;
}

} // namespace Varnholt::Stratavox::Project
