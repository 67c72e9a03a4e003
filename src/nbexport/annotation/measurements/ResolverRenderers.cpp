/*
 * Draws and hit-tests a distance either as one line between its ends or, when snapped, as a solid
 * line to a foot point and a dashed one on to the second end. create chooses the resolver class
 * for a snap mode and hands it the axis direction. Rendering and hit-testing a snapped distance
 * start from the same three corners, so the pointer finds the lines where they are drawn. Both
 * take the resolver's reference point as it stands, so it has to be resolved beforehand. Active or
 * hovered measurements show more detail.
 */
#include <nbexport/annotation/measurements/ResolverRenderers.h>

#include <nbexport/annotation/drawing/DistanceDrawing.h>
#include <nbexport/annotation/measurements/alDistanceMeasurement.h>
#include <nbexport/foundation/geometry/VectorMath.h>

namespace Varnholt::Stratavox::Project {
namespace {

DistanceRenderStyle dimensionStyle(const alMeasurement& measurement)
{
    DistanceRenderStyle style;
    // Assigns the base part alone, through a reference to it, so the fields that
    // DistanceRenderStyle adds keep their defaults until they are set below.
    static_cast<MeasurementRenderStyle&>(style) = measurement.getRenderStyle();
    style.arrowAtEnd = true;
    style.showCoordinateLegs = false;
    style.showSlope = false;
    return style;
}

// Begins with dimensionStyle and then overrides it, so the arrow that dimensionStyle puts at the
// end has to be switched off again. The label with the leg's length appears only in detail.
DistanceRenderStyle dashedLegStyle(const alMeasurement& measurement, bool detailed)
{
    DistanceRenderStyle style = dimensionStyle(measurement);
    style.lineStyle = LineStyle::Stippled;
    style.arrowAtStart = false;
    style.arrowAtEnd = false;
    style.showIcon = false;
    style.showLabel = detailed;
    return style;
}

} // namespace

bool MeasurementSimpleResolverRenderer::hitTest(const alDistanceMeasurement& measurement, const NBVector2f& pixel,
                                                const alCamera& camera, float tolerance) const
{
    const auto [start, end] = measurement.getEnds();
    return passesNear(std::array{start, end}, measurement.getWorldToScreen(camera), pixel, tolerance);
}

AnnotationBoxes MeasurementSimpleResolverRenderer::render(const alDistanceMeasurement& measurement,
                                                          const Canvas& canvas, const WorldToScreen& toScreen,
                                                          bool hover) const
{
    DistanceRenderStyle style = dimensionStyle(measurement);
    // An active measurement shows its coordinate legs and slope even when the pointer is
    // elsewhere.
    style.showCoordinateLegs = measurement.isActive() || hover;
    style.showSlope = style.showCoordinateLegs;
    return drawDistanceAnnotation(canvas, measurement.getEnds(), measurement.measuredDistance(), toScreen, style);
}

std::unique_ptr<MeasurementSnapResolverRenderer> MeasurementSnapResolverRenderer::create(const SnapFrame& frame,
                                                                                         SnapMode mode, SnapAxis axis)
{
    // An enum can hold a number that matches none of its enumerators. The axis later indexes the
    // colours in buildSnapRenderStyle, so a value outside X to Z has to stop here.
    if (axis < SnapAxis::X || axis > SnapAxis::Z)
        return nullptr;
    switch (mode) {
    case SnapMode::Automatic:
        return std::make_unique<MeasurementAutoResolverRenderer>(frame, axis);
    case SnapMode::Axis:
        return std::make_unique<MeasurementAxisResolverRenderer>(frame, axis);
    case SnapMode::Plane:
        return std::make_unique<MeasurementPlaneResolverRenderer>(frame, axis);
    }
    // Reached when the mode matches none of the cases above.
    return nullptr;
}

MeasurementSnapResolverRenderer::MeasurementSnapResolverRenderer(const SnapFrame& frame, SnapAxis axis,
                                                                 std::unique_ptr<EndpointSnapResolver> resolver)
    : m_frame(frame.clone()), m_axis(axis), m_resolver(std::move(resolver))
{}

std::array<NBVector3d, 3> MeasurementSnapResolverRenderer::getCorners(const alDistanceMeasurement& measurement) const
{
    const auto [start, end] = measurement.getEnds();
    // The ends already are in project coordinates; the reference point is in stored ones and has
    // to be converted to join them.
    return {start, measurement.toProjectCoordinates(getSnapResolver().getReferencePoint()), end};
}

bool MeasurementSnapResolverRenderer::hitTest(const alDistanceMeasurement& measurement, const NBVector2f& pixel,
                                              const alCamera& camera, float tolerance) const
{
    return passesNear(getCorners(measurement), measurement.getWorldToScreen(camera), pixel, tolerance);
}

AnnotationBoxes MeasurementSnapResolverRenderer::render(const alDistanceMeasurement& measurement, const Canvas& canvas,
                                                        const WorldToScreen& toScreen, bool hover) const
{
    const auto [start, foot, end] = getCorners(measurement);
    const NBLineSegment3d line{start, foot};
    const bool detailed = measurement.isActive() || hover;
    // The dashed leg is labelled with the plain distance from foot to end, while the solid line
    // gets measuredDistance. With start (0,0,0), foot (4,0,0) and end (4,3,0), the dashed leg has
    // length 3 and the solid line spans 4. The boxes of the dashed leg are dropped, so the caller
    // receives those of the solid line.
    drawDistanceAnnotation(canvas, {foot, end}, foot.distanceTo(end), toScreen, dashedLegStyle(measurement, detailed));
    return drawDistanceAnnotation(canvas, line, measurement.measuredDistance(), toScreen,
                                  buildSnapRenderStyle(measurement, line, detailed));
}

// Adds the snap frame to the common dimension style: its kind, its axes placed at the line's
// start, and the icon and colour for a line that follows the snap axis.
DistanceRenderStyle MeasurementSnapResolverRenderer::buildSnapRenderStyle(const alDistanceMeasurement& measurement,
                                                                          const NBLineSegment3d& line,
                                                                          bool detailed) const
{
    const bool fixed = dynamic_cast<const SnapFrameFixed*>(m_frame.get()) != nullptr;
    DistanceRenderStyle style = dimensionStyle(measurement);
    style.frameKind = fixed ? FrameKind::Fixed : FrameKind::Global;
    style.axisIndex = m_axis;
    SnapAxisStyle& axes = style.axisStyle;
    axes.frame = {m_frame->getRotation(), line.start};
    // A fixed frame has one colour for its three axes. It has to be set before axisColors is read
    // below, so that an aligned line takes it too, whichever axis is snapped.
    if (fixed)
        axes.xAxisColor = axes.yAxisColor = axes.zAxisColor = annotationColor(ColorRole::FixedFrame);
    style.drawFrameAxes = detailed;
    style.orthoIcon = isAlignedWithSnapAxis(line);
    // The line takes the axis colour only when it is both detailed and aligned; otherwise it keeps
    // the colour of the measurement's own style.
    if (detailed && style.orthoIcon)
        style.color = axes.axisColors()[static_cast<std::size_t>(m_axis)];
    return style;
}

bool MeasurementSnapResolverRenderer::isAlignedWithSnapAxis(const NBLineSegment3d& line) const
{
    constexpr double kTolerance = 1e-10;
    // Normalizing first makes the tolerance a matter of direction alone, so a long line and a
    // short one are judged alike.
    return Math::areParallel((line.start - line.end).normalized(), m_frame->getAxis(m_axis), kTolerance);
}

void drawCylinderEndpointMarker(const Canvas& canvas, const alCamera& camera, const alMeasurement& measurement,
                                const Annotation::NBEndpoint& endpoint)
{
    constexpr float kWidth = 2;
    const auto* onCylinder = dynamic_cast<const Annotation::NBCylinderEndpoint*>(&endpoint);
    if (onCylinder == nullptr)
        return;
    const WorldToScreen toScreen = measurement.getWorldToScreen(camera);
    // The cylinder is in stored coordinates, so its points go through project coordinates before
    // the projection to the screen.
    const auto storedToScreen = [&](const NBVector3d& point) {
        return toScreen(measurement.toProjectCoordinates(point));
    };
    drawCylinderOutline(canvas, storedToScreen, onCylinder->cylinder.getCircle(), kWidth,
                        annotationColor(ColorRole::Cylinder));
}

} // namespace Varnholt::Stratavox::Project
