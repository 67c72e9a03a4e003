#pragma once

#include <nbexport/annotation/endpoints/NBEndpoint.h>

namespace Varnholt::Stratavox::Project {

/// Decides between which points a distance is taken.
class EndpointResolver
{
public:
    using Endpoint = Annotation::NBEndpoint;

    virtual ~EndpointResolver() = default;

    /// Moves cylinder endpoints to their axis point or onto their circle. Other endpoints never move.
    virtual void resolve(Endpoint& first, Endpoint& second) = 0;
    /// The length between endpoints that have been resolved.
    virtual double distance(const Endpoint& first, const Endpoint& second) const = 0;
};

/// The shortest straight distance.
class EndpointSimpleResolver : public EndpointResolver
{
public:
    void resolve(Endpoint& first, Endpoint& second) override;
    double distance(const Endpoint& first, const Endpoint& second) const override;
};

/// A distance snapped to an axis. It runs from the first endpoint to the reference point, which `resolve` sets to the
/// foot of the second endpoint.
class EndpointSnapResolver : public EndpointResolver
{
public:
    /// `direction` is the axis, in world coordinates.
    explicit EndpointSnapResolver(const NBVector3d& direction) : m_direction(direction) {}

    double distance(const Endpoint& first, const Endpoint& second) const override;

    const NBVector3d& getDirection() const { return m_direction; }
    virtual NBVector3d getReferencePoint() const { return m_referencePoint; }
    virtual void setReferencePoint(const NBVector3d& point) { m_referencePoint = point; }

private:
    NBVector3d m_referencePoint;
    NBVector3d m_direction;
};

/// The length along the axis.
class EndpointAxisResolver : public EndpointSnapResolver
{
public:
    using EndpointSnapResolver::EndpointSnapResolver;
    void resolve(Endpoint& first, Endpoint& second) override;
};

/// The length in the plane at right angles to the axis.
class EndpointPlaneResolver : public EndpointSnapResolver
{
public:
    using EndpointSnapResolver::EndpointSnapResolver;
    void resolve(Endpoint& first, Endpoint& second) override;
};

/// The longer of the two; the one along the axis when they are equal.
class EndpointAutoResolver : public EndpointSnapResolver
{
public:
    using EndpointSnapResolver::EndpointSnapResolver;
    void resolve(Endpoint& first, Endpoint& second) override;
};

} // namespace Varnholt::Stratavox::Project
