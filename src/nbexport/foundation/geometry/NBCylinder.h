#pragma once

#include <nbexport/foundation/geometry/NBCircle.h>
#include <nbexport/foundation/geometry/NBLine3d.h>

namespace Varnholt::Stratavox {

/// A round cylinder without ends, such as one fitted to a pipe or a column.
class NBCylinder
{
public:
    NBCylinder(const NBLine3d& axis, double radius) : m_axis(axis), m_radius(radius) {}

    const NBLine3d& getAxis() const { return m_axis; }
    double getRadius() const { return m_radius; }
    /// The cross-section at the point that defines the axis.
    NBCircle getCircle() const { return {m_axis.getPointOnLine(), m_axis.getDirection(), m_radius}; }

private:
    NBLine3d m_axis;
    double m_radius;
};

} // namespace Varnholt::Stratavox
