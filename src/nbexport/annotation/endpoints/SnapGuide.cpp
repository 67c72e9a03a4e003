#include <nbexport/annotation/endpoints/SnapGuide.h>

#include <nbexport/foundation/geometry/NBLine3d.h>
#include <nbexport/foundation/geometry/VectorMath.h>

#include <numbers>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr int kMostPasses = 10000;

/// An iteration starts an eighth of a turn away from its first guess, which could be an unstable balance.
NBVector3d turnedAway(const NBCircle& circle, const NBVector3d& point)
{
    return Math::rotatePoint(point, circle.getNormal(), circle.getCenter(), std::numbers::pi / 4);
}

NBVector3d projectToAxis(const NBVector3d& origin, const NBVector3d& axis, const NBVector3d& point)
{
    return NBLine3d(origin, axis).projectionOfPoint(point);
}

/// Works from `origin`: an `NBPlane` counts from zero, and would lose digits at survey coordinates.
NBVector3d projectToPlane(const NBVector3d& origin, const NBVector3d& unitNormal, const NBVector3d& point)
{
    return point - unitNormal * unitNormal.dot(point - origin);
}

} // namespace

NBVector3d SnapGuide::foot(const NBVector3d& origin, const NBVector3d& point) const
{
    return m_alongAxis ? projectToAxis(origin, m_direction, point) : projectToPlane(origin, m_direction, point);
}

double SnapGuide::tolerance() const
{
    constexpr double kAlongAxis = 1e-17;
    constexpr double kInPlane = 1e-12;
    return m_alongAxis ? kAlongAxis : kInPlane;
}

NBVector3d SnapGuide::snapCircle(const NBCircle& circle, const NBVector3d& point) const
{
    NBLineSegment3d gap = circle.shortestDistance(foot(circle.getCenter(), point));
    gap.start = turnedAway(circle, gap.start);
    for (int pass = 0; pass < kMostPasses; ++pass) {
        const double previous = gap.lengthSquared();
        gap = circle.shortestDistance(foot(gap.start, point));
        if (previous - gap.lengthSquared() <= tolerance())
            break;
    }
    return gap.start;
}

/// The circles take turns; the gap always starts at the point that was moved last.
NBLineSegment3d SnapGuide::snapCircles(const NBCircle& first, const NBCircle& second) const
{
    const NBVector3d guess = second.closestPointOnCircle(first.getCenter());
    NBLineSegment3d gap{turnedAway(second, guess), guess};
    bool startsOnFirst = false;
    // One point can be at rest while the other still has a way to go, so each circle must have had a quiet turn.
    int quietPasses = 0;
    for (int pass = 0; pass < kMostPasses && quietPasses < 2; ++pass) {
        const double previous = gap.lengthSquared();
        startsOnFirst = pass % 2 == 1;
        gap = {(startsOnFirst ? first : second).closestPointOnCircle(foot(gap.end, gap.start)), gap.start};
        quietPasses = std::abs(previous - gap.lengthSquared()) < tolerance() ? quietPasses + 1 : 0;
    }
    return startsOnFirst ? gap : NBLineSegment3d{gap.end, gap.start};
}

} // namespace Varnholt::Stratavox::Project
