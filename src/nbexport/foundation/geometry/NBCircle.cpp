#include <nbexport/foundation/geometry/NBCircle.h>

#include <nbexport/foundation/geometry/VectorMath.h>

#include <numbers>

namespace Varnholt::Stratavox {
namespace {

/// The gap from a point that travels round one circle to another circle, as a function of the point's angle. The
/// travelled circle's centre is the origin, so that survey coordinates cost no digits.
class Gap
{
public:
    Gap(const NBCircle& from, const NBCircle& to)
        : m_u(Math::getNormalizedOrthogonalVector(from.getNormal()) * from.getRadius()),
          m_v(from.getNormal().cross(m_u)),
          m_to(to.getCenter() - from.getCenter(), to.getNormal(), to.getRadius())
    {}

    NBLineSegment3d at(double angle) const
    {
        const NBVector3d point = m_u * std::cos(angle) + m_v * std::sin(angle);
        return {point, m_to.closestPointOnCircle(point)};
    }

    bool shrinksAt(double angle) const
    {
        const NBLineSegment3d gap = at(angle);
        const NBVector3d tangent = m_v * std::cos(angle) - m_u * std::sin(angle);
        return tangent.dot(gap.end - gap.start) > 0;
    }

    /// The narrowest gap between an angle at which it shrinks and a larger one at which it does not.
    NBLineSegment3d narrowestBetween(double low, double high) const
    {
        constexpr int kHalvings = 50;
        for (int i = 0; i < kHalvings; ++i) {
            const double middle = (low + high) / 2;
            (shrinksAt(middle) ? low : high) = middle;
        }
        return at(high);
    }

private:
    NBVector3d m_u;
    NBVector3d m_v;
    NBCircle m_to;
};

// The exact answer is a root of a polynomial of degree eight whose coefficients vanish for parallel pipes, the
// commonest case. Bracketing the few local minima needs no special cases.
NBLineSegment3d narrowestGap(const NBCircle& from, const NBCircle& to)
{
    constexpr int kSteps = 720;
    constexpr double kStep = 2 * std::numbers::pi / kSteps;

    const Gap gap(from, to);
    NBLineSegment3d best = gap.at(0);
    const bool shrinksAtStart = gap.shrinksAt(0);
    bool shrank = shrinksAtStart;
    for (int i = 1; i <= kSteps; ++i) {
        const bool shrinks = i < kSteps ? gap.shrinksAt(i * kStep) : shrinksAtStart;
        if (shrank && !shrinks) {
            const NBLineSegment3d candidate = gap.narrowestBetween((i - 1) * kStep, i * kStep);
            if (candidate.lengthSquared() < best.lengthSquared())
                best = candidate;
        }
        shrank = shrinks;
    }
    return {from.getCenter() + best.start, from.getCenter() + best.end};
}

} // namespace

NBVector3d NBCircle::closestPointOnCircle(const NBVector3d& point) const
{
    // Crossing twice, unlike subtracting the part along the normal, stays in the plane for a point next to the axis.
    const NBVector3d tangent = m_normal.cross(point - m_center);
    NBVector3d outward = tangent.cross(m_normal).normalized();
    if (outward == NBVector3d())
        outward = Math::getNormalizedOrthogonalVector(m_normal);
    return m_center + outward * m_radius;
}

NBLineSegment3d NBCircle::shortestDistance(const NBCircle& other) const
{
    // The steps round the smaller circle are the finer ones.
    if (m_radius <= other.m_radius)
        return narrowestGap(*this, other);
    const NBLineSegment3d reversed = narrowestGap(other, *this);
    return {reversed.end, reversed.start};
}

} // namespace Varnholt::Stratavox
