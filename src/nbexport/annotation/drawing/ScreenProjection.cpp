#include <nbexport/annotation/drawing/ScreenProjection.h>

#include <nbexport/engine/scene/alCamera.h>

namespace Varnholt::Stratavox::Project {
namespace {

NBVector3d unitVectorOf(const SphericalDirection& direction)
{
    const double level = std::cos(direction.elevation);
    return {std::cos(direction.azimuth) * level, std::sin(direction.azimuth) * level, std::sin(direction.elevation)};
}

} // namespace

NBVector2f projectSphericalToScreen(const alCamera& camera, const SphericalProjection& projection,
                                    const NBVector3d& point)
{
    constexpr double kPanoramaRadius = 10.0;
    return camera.projectCamera(unitVectorOf(projection(point)) * kPanoramaRadius, true);
}

bool isBehindCamera(const alCamera& camera, const SphericalDirection& direction)
{
    return camera.getCameraTransform().rotateOnly(unitVectorOf(direction)).z >= 0;
}

} // namespace Varnholt::Stratavox::Project
