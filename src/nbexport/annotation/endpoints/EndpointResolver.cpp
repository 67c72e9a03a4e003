/*
 * Places the two ends of a distance. Each endpoint is reduced to a point or a circle, findEnds
 * picks the ends with the help of a guide, and moveTo writes them back into the endpoints. The
 * snapping resolvers also store a reference point, which their distance measures to, so resolve
 * has to run before distance.
 */
#include <nbexport/annotation/endpoints/EndpointResolver.h>

#include <nbexport/annotation/endpoints/SnapGuide.h>

#include <optional>

namespace Varnholt::Stratavox::Project {
namespace {

using Annotation::NBEndpoint;

/// What an endpoint stands for: a point, or any point of a circle about it.
struct Target
{
    NBVector3d point;
    std::optional<NBCircle> circle;
};

// Reads a cylinder's own circle and not the endpoint's current position. Resolving the same pair
// again therefore starts afresh, which resolveAuto relies on for its two attempts.
Target targetOf(const NBEndpoint& endpoint)
{
    const auto* onCylinder = dynamic_cast<const Annotation::NBCylinderEndpoint*>(&endpoint);
    if (onCylinder == nullptr)
        return {endpoint.getPosition(), std::nullopt};
    const NBCircle circle = onCylinder->cylinder.getCircle();
    const bool outer = onCylinder->cylinderSnapMode == Annotation::CylinderSnapMode::Outer;
    return {circle.getCenter(), outer ? std::optional(circle) : std::nullopt};
}

/// Has the operations of a `SnapGuide`, for a distance that may run any way.
struct NoGuide
{
    static NBVector3d snapCircle(const NBCircle& circle, const NBVector3d& point)
    {
        return circle.closestPointOnCircle(point);
    }
    static NBLineSegment3d snapCircles(const NBCircle& first, const NBCircle& second)
    {
        return first.shortestDistance(second);
    }
};

// Guide is a SnapGuide or a NoGuide; they share no base class, so their function names and
// signatures have to stay in step.
template <typename Guide>
NBLineSegment3d findEnds(const Guide& guide, const NBEndpoint& first, const NBEndpoint& second)
{
    const Target from = targetOf(first);
    const Target to = targetOf(second);
    if (from.circle && to.circle)
        return guide.snapCircles(*from.circle, *to.circle);
    // At most one of the two is a circle here, so the other always offers a fixed point to aim at.
    return {from.circle ? guide.snapCircle(*from.circle, to.point) : from.point,
            to.circle ? guide.snapCircle(*to.circle, from.point) : to.point};
}

// A plain endpoint is handed the position it already had, since findEnds passes its point through.
void moveTo(const NBLineSegment3d& ends, NBEndpoint& first, NBEndpoint& second)
{
    first.setPosition(ends.start);
    second.setPosition(ends.end);
}

// These move the endpoints and return the reference point.

NBVector3d resolveAlong(const SnapGuide& guide, NBEndpoint& first, NBEndpoint& second)
{
    const NBLineSegment3d ends = findEnds(guide, first, second);
    moveTo(ends, first, second);
    return guide.foot(ends.start, ends.end);
}

NBVector3d resolveAxis(const NBVector3d& direction, NBEndpoint& first, NBEndpoint& second)
{
    return resolveAlong(SnapGuide::alongAxis(direction), first, second);
}

NBVector3d resolvePlane(const NBVector3d& direction, NBEndpoint& first, NBEndpoint& second)
{
    return resolveAlong(SnapGuide::inPlane(direction), first, second);
}

NBVector3d resolveAuto(const NBVector3d& direction, NBEndpoint& first, NBEndpoint& second)
{
    const NBVector3d planeFoot = resolvePlane(direction, first, second);
    // The axis attempt below moves the endpoints again, so these ends are kept in case the plane
    // wins.
    const NBLineSegment3d planeEnds{first.getPosition(), second.getPosition()};
    const NBVector3d axisFoot = resolveAxis(direction, first, second);
    // By now the endpoints hold the axis result, so each length is taken from its own attempt's
    // start. For plain points (0,0,0) and (3,4,12) with direction Z, the plane foot (3,4,0) is 5
    // away and the axis foot (0,0,12) is 12 away, so the axis result stays.
    if (planeEnds.start.distanceTo(planeFoot) > first.getPosition().distanceTo(axisFoot)) {
        moveTo(planeEnds, first, second);
        return planeFoot;
    }
    return axisFoot;
}

} // namespace

void EndpointSimpleResolver::resolve(Endpoint& first, Endpoint& second)
{
    moveTo(findEnds(NoGuide(), first, second), first, second);
}

double EndpointSimpleResolver::distance(const Endpoint& first, const Endpoint& second) const
{
    return first.getPosition().distanceTo(second.getPosition());
}

// The second endpoint counts only through the reference point, so moving it has no effect here
// until the next resolve.
double EndpointSnapResolver::distance(const Endpoint& first, const Endpoint& /*second*/) const
{
    return first.getPosition().distanceTo(getReferencePoint());
}

void EndpointAxisResolver::resolve(Endpoint& first, Endpoint& second)
{
    setReferencePoint(resolveAxis(getDirection(), first, second));
}

void EndpointPlaneResolver::resolve(Endpoint& first, Endpoint& second)
{
    setReferencePoint(resolvePlane(getDirection(), first, second));
}

void EndpointAutoResolver::resolve(Endpoint& first, Endpoint& second)
{
    setReferencePoint(resolveAuto(getDirection(), first, second));
}

} // namespace Varnholt::Stratavox::Project
