#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <cmath>
#include <vector>

namespace Varnholt::Stratavox::Math {

/// The angle between two directions in radians, from 0 to pi; 0 when one of them is the zero vector.
double angleBetween(const NBVector3d& a, const NBVector3d& b);

/// Whether the sine of the angle between the directions is at most `tolerance`, so opposite ones count too. The zero
/// vector is parallel to everything.
bool areParallel(const NBVector3d& a, const NBVector3d& b, double tolerance);

/// The unit vector at `azimuth` radians counter-clockwise from X, and `elevation` radians above the XY plane.
inline NBVector3d directionAt(double azimuth, double elevation)
{
    const double level = std::cos(elevation);
    return {level * std::cos(azimuth), level * std::sin(azimuth), std::sin(elevation)};
}

/// Some unit vector at right angles to `v`.
NBVector3d getNormalizedOrthogonalVector(const NBVector3d& v);
/// The unit vector about which `a` turns counter-clockwise towards `b`; for parallel ones, any at right angles to `a`.
NBVector3d getNormalizedOrthogonalVector(const NBVector3d& a, const NBVector3d& b);

/// `point` turned counter-clockwise about the line through `center` along `axis`.
NBVector3d rotatePoint(const NBVector3d& point, const NBVector3d& axis, const NBVector3d& center, double radians);

/// `count` evenly spaced points of the circle about the origin that stands at right angles to `normal`.
std::vector<NBVector3d> generateCircle(const NBVector3d& normal, double radius, int count);

} // namespace Varnholt::Stratavox::Math
