#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <optional>

namespace Varnholt::Stratavox {

class NBTransform;

/// The plane n.x + d = 0. Its inside is where n.x + d >= 0, the side the normal points to. Both constructors scale the
/// equation so that n has unit length; a zero normal stays zero.
class NBPlane
{
public:
    /// The plane z = 0.
    NBPlane() = default;
    NBPlane(const NBVector3d& normal, double distance);
    NBPlane(const NBVector3d& normal, const NBVector3d& point);

    const NBVector3d& getNormal() const { return m_normal; }
    /// The d of the equation.
    double getDistance() const { return m_distance; }

    /// When `keepSign` is set, the distance is negative outside.
    double distanceToPlane(const NBVector3d& point, bool keepSign) const
    {
        const double distance = m_normal.dot(point) + m_distance;
        return keepSign ? distance : std::abs(distance);
    }
    /// The plane's point nearest to `point`.
    NBVector3d projectionInPlane(const NBVector3d& point) const
    {
        return point - m_normal * distanceToPlane(point, true);
    }
    /// Where the line through `point` along `direction` meets the plane; nothing if it runs parallel.
    std::optional<NBVector3d> intersect(const NBVector3d& point, const NBVector3d& direction) const;
    /// The plane that holds the transformed points, with the same points inside.
    NBPlane getTransformed(const NBTransform& transform) const;

    bool operator==(const NBPlane&) const = default;

private:
    NBVector3d m_normal{0, 0, 1};
    double m_distance = 0.0;
};

} // namespace Varnholt::Stratavox
