#pragma once

#include <nbexport/annotation/drawing/Canvas.h>
#include <nbexport/annotation/endpoints/EndpointResolver.h>

#include <array>
#include <memory>

namespace Varnholt::Stratavox::Project {

class alDistanceMeasurement;
class alMeasurement;

/// Owns the resolver of a distance and knows how to show what that resolver measures. The measurement handed to it
/// has both endpoints.
class MeasurementResolverRenderer
{
public:
    virtual ~MeasurementResolverRenderer() = default;

    /// `hover` adds the details that a selected or hovered measurement always shows.
    virtual AnnotationBoxes render(const alDistanceMeasurement& measurement, const Canvas& canvas,
                                   const WorldToScreen& toScreen, bool hover) const = 0;
    /// Whether one of the lines that `render` draws passes `pixel` at less than `tolerance`.
    virtual bool hitTest(const alDistanceMeasurement& measurement, const NBVector2f& pixel, const alCamera& camera,
                         float tolerance) const = 0;
    virtual EndpointResolver& getResolver() = 0;
};

/// One dimension line between the endpoints.
class MeasurementSimpleResolverRenderer : public MeasurementResolverRenderer
{
public:
    AnnotationBoxes render(const alDistanceMeasurement& measurement, const Canvas& canvas,
                           const WorldToScreen& toScreen, bool hover) const override;
    bool hitTest(const alDistanceMeasurement& measurement, const NBVector2f& pixel, const alCamera& camera,
                 float tolerance) const override;
    EndpointResolver& getResolver() override { return m_resolver; }

private:
    EndpointSimpleResolver m_resolver;
};

/// A dimension line from the first endpoint to the reference point, and a dashed one from there to the second.
class MeasurementSnapResolverRenderer : public MeasurementResolverRenderer
{
public:
    /// Null for a mode or an axis that does not exist. The renderer has its own copy of the frame, so the
    /// measurement's may be replaced at any time.
    static std::unique_ptr<MeasurementSnapResolverRenderer> create(const SnapFrame& frame, SnapMode mode,
                                                                   SnapAxis axis);

    AnnotationBoxes render(const alDistanceMeasurement& measurement, const Canvas& canvas,
                           const WorldToScreen& toScreen, bool hover) const override;
    bool hitTest(const alDistanceMeasurement& measurement, const NBVector2f& pixel, const alCamera& camera,
                 float tolerance) const override;
    EndpointResolver& getResolver() override { return getSnapResolver(); }
    virtual EndpointSnapResolver& getSnapResolver() { return *m_resolver; }
    virtual const EndpointSnapResolver& getSnapResolver() const { return *m_resolver; }

protected:
    MeasurementSnapResolverRenderer(const SnapFrame& frame, SnapAxis axis,
                                    std::unique_ptr<EndpointSnapResolver> resolver);

private:
    /// The first end, the reference point and the second end, in project coordinates.
    std::array<NBVector3d, 3> getCorners(const alDistanceMeasurement& measurement) const;
    DistanceRenderStyle buildSnapRenderStyle(const alDistanceMeasurement& measurement, const NBLineSegment3d& line,
                                             bool detailed) const;
    bool isAlignedWithSnapAxis(const NBLineSegment3d& line) const;

    std::unique_ptr<SnapFrame> m_frame;
    SnapAxis m_axis;
    std::unique_ptr<EndpointSnapResolver> m_resolver;
};

/// The snap renderers differ only in their resolver, whose direction is that of `axis` when the renderer is made.
template <typename Resolver>
class SnapRendererWith : public MeasurementSnapResolverRenderer
{
public:
    SnapRendererWith(const SnapFrame& frame, SnapAxis axis)
        : MeasurementSnapResolverRenderer(frame, axis, std::make_unique<Resolver>(frame.getAxis(axis)))
    {}
};

using MeasurementAutoResolverRenderer = SnapRendererWith<EndpointAutoResolver>;
using MeasurementAxisResolverRenderer = SnapRendererWith<EndpointAxisResolver>;
using MeasurementPlaneResolverRenderer = SnapRendererWith<EndpointPlaneResolver>;

/// The circle of a cylinder endpoint; nothing for any other.
void drawCylinderEndpointMarker(const Canvas& canvas, const alCamera& camera, const alMeasurement& measurement,
                                const Annotation::NBEndpoint& endpoint);

} // namespace Varnholt::Stratavox::Project
