#pragma once

#include <nbexport/foundation/geometry/NBCircle.h>

namespace Varnholt::Stratavox::Project {

/// The way a snapped distance may run: along an axis, or in the planes at right angles to it.
class SnapGuide
{
public:
    static SnapGuide alongAxis(const NBVector3d& axis) { return {axis, true}; }
    static SnapGuide inPlane(const NBVector3d& normal) { return {normal, false}; }

    /// `point` projected onto the line, or into the plane, through `origin`.
    NBVector3d foot(const NBVector3d& origin, const NBVector3d& point) const;

    /// The point of `circle` from which the snapped distance to `point` is taken.
    NBVector3d snapCircle(const NBCircle& circle, const NBVector3d& point) const;
    /// The points between which it is taken for two circles: the segment starts on `first` and ends on `second`.
    NBLineSegment3d snapCircles(const NBCircle& first, const NBCircle& second) const;

private:
    SnapGuide(const NBVector3d& direction, bool alongAxis) : m_direction(direction.normalized()), m_alongAxis(alongAxis)
    {}

    /// The change of a squared length below which an iteration has settled.
    double tolerance() const;

    NBVector3d m_direction;
    bool m_alongAxis;
};

} // namespace Varnholt::Stratavox::Project
