#pragma once

#include <nbexport/foundation/geometry/NBLineSegment.h>
#include <nbexport/foundation/geometry/NBVector.h>

namespace Varnholt::Stratavox {

/// A circle in space: the curve, not the disc. Where several of its points are equally near to something (a point on
/// its axis, a circle about the same axis), one of them is answered, always the same.
class NBCircle
{
public:
    NBCircle(const NBVector3d& center, const NBVector3d& normal, double radius)
        : m_center(center), m_normal(normal.normalized()), m_radius(std::abs(radius))
    {}

    const NBVector3d& getCenter() const { return m_center; }
    const NBVector3d& getNormal() const { return m_normal; }
    double getRadius() const { return m_radius; }

    NBVector3d closestPointOnCircle(const NBVector3d& point) const;
    /// The shortest segment that starts on this circle and ends at `point`.
    NBLineSegment3d shortestDistance(const NBVector3d& point) const { return {closestPointOnCircle(point), point}; }
    /// The shortest segment that starts on this circle and ends on `other`.
    NBLineSegment3d shortestDistance(const NBCircle& other) const;

private:
    NBVector3d m_center;
    NBVector3d m_normal;
    double m_radius;
};

} // namespace Varnholt::Stratavox
