/*
 * Keeps plane equations at unit normal length, so that signed distances are true lengths, and uses
 * these to meet lines and to carry planes through affine maps.
 */
#include <nbexport/foundation/geometry/NBPlane.h>

#include <nbexport/foundation/geometry/NBTransform.h>

namespace Varnholt::Stratavox {

NBPlane::NBPlane(const NBVector3d& normal, double distance) : m_normal(normal), m_distance(distance)
{
    // A normal of unit length keeps its bits, so saving and loading a plane changes nothing.
    constexpr double kRoundingError = 1e-15;
    if (const double length = normal.length(); length > 0 && std::abs(length - 1) > kRoundingError) {
        // Dividing both terms keeps the same points: (0, 0, 2) with -4 becomes (0, 0, 1) with -2,
        // still z = 2.
        m_normal = normal / length;
        m_distance = distance / length;
    }
}

NBPlane::NBPlane(const NBVector3d& normal, const NBVector3d& point)
    : m_normal(normal.normalized()), m_distance(-m_normal.dot(point))
{}

std::optional<NBVector3d> NBPlane::intersect(const NBVector3d& point, const NBVector3d& direction) const
{
    constexpr double kParallelSine = 1e-12;
    const double approach = m_normal.dot(direction);
    // Scaling by the length makes this a test of the angle alone; a zero direction also counts as
    // parallel.
    if (std::abs(approach) <= kParallelSine * direction.length())
        return std::nullopt;
    return point - direction * (distanceToPlane(point, true) / approach);
}

NBPlane NBPlane::getTransformed(const NBTransform& transform) const
{
    // The inverse transpose keeps the normal perpendicular under unequal scales; the constructor
    // then rescales both terms.
    const NBVector3d normal = transform.getRotation().getInverse().getTransposed() * m_normal;
    return {normal, m_distance - normal.dot(transform.getTranslation())};
}

} // namespace Varnholt::Stratavox
