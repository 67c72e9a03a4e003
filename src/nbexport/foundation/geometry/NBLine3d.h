#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

namespace Varnholt::Stratavox {

/// A straight line without ends. Its direction is scaled to unit length; a zero direction stays zero.
class NBLine3d
{
public:
    NBLine3d(const NBVector3d& point, const NBVector3d& direction) : m_point(point), m_direction(direction.normalized())
    {}

    const NBVector3d& getPointOnLine() const { return m_point; }
    const NBVector3d& getDirection() const { return m_direction; }

    /// The line's point nearest to `point`.
    NBVector3d projectionOfPoint(const NBVector3d& point) const
    {
        return m_point + m_direction * m_direction.dot(point - m_point);
    }

private:
    NBVector3d m_point;
    NBVector3d m_direction;
};

} // namespace Varnholt::Stratavox
