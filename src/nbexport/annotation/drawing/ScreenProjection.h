#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <functional>
#include <span>

namespace Varnholt::Stratavox {
class alCamera;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

/// From a world point to pixels, counted from the top left corner of the view.
using WorldToScreen = std::function<NBVector2f(const NBVector3d&)>;

/// A direction from the centre of a panorama, in radians.
struct SphericalDirection
{
    double azimuth = 0.0;
    double elevation = 0.0;
};

/// Where a world point lies in the panorama that the host shows.
using SphericalProjection = std::function<SphericalDirection(const NBVector3d&)>;

/// `camera` stands at the origin, inside the panorama.
NBVector2f projectSphericalToScreen(const alCamera& camera, const SphericalProjection& projection,
                                    const NBVector3d& point);
/// A direction at right angles to the line of sight counts as behind.
bool isBehindCamera(const alCamera& camera, const SphericalDirection& direction);

/// Whether the line through the world points `corners` passes `pixel` at less than `tolerance` on the screen.
bool passesNear(std::span<const NBVector3d> corners, const WorldToScreen& toScreen, const NBVector2f& pixel,
                float tolerance);

} // namespace Varnholt::Stratavox::Project
