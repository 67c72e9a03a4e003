#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

namespace Varnholt::Stratavox {

/// The straight piece between two points, which may coincide.
template <typename Vector>
struct NBLineSegment
{
    Vector start;
    Vector end;

    double lengthSquared() const { return (end - start).dot(end - start); }

    /// The distance to the segment's nearest point, which may be one of its ends.
    double distanceToPoint(const Vector& point) const
    {
        const Vector along = end - start;
        const double squared = lengthSquared();
        const double share = squared > 0 ? std::clamp(along.dot(point - start) / squared, 0.0, 1.0) : 0.0;
        return (point - start - along * share).length();
    }
};

using NBLineSegment2d = NBLineSegment<NBVector2d>;
using NBLineSegment3d = NBLineSegment<NBVector3d>;

} // namespace Varnholt::Stratavox
