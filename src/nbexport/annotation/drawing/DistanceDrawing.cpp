/*
 * Draws a dimension line between two world points together with its arrowheads, slope arc,
 * coordinate staircase, label, icon and frame axes. The line itself is drawn between projected
 * pixels, while the slope and the staircase are worked out in the global frame, where z is height,
 * and return through world coordinates to the screen. The order of calls matters, because later
 * shapes blend over earlier ones and some helpers rely on the caller's open pass while others open
 * their own.
 */
#include <nbexport/annotation/drawing/DistanceDrawing.h>

#include <nbexport/annotation/drawing/AngleDrawing.h>
#include <nbexport/annotation/drawing/TextBoxes.h>
#include <nbexport/annotation/drawing/ValueTexts.h>
#include <nbexport/foundation/geometry/Math.h>
#include <nbexport/foundation/units/NBUnitService.h>

#include <iostream>

namespace Varnholt::Stratavox::Project {
namespace {

/// A line in the global frame that starts at its lower end. One that is level within a centimetre is left as it is.
NBLineSegment3d upwards(const NBEngineState& engine, const NBLineSegment3d& line)
{
    // With the start at z = 2.000 and the end at 1.995 the drop of 0.005 is within the limit and
    // the ends keep their order. `upper` can therefore lie slightly below `lower`, and callers
    // have to take absolute differences.
    constexpr double kLevel = 0.01;
    const NBVector3d start = engine.worldToGlobal(line.start);
    const NBVector3d end = engine.worldToGlobal(line.end);
    return start.z - end.z > kLevel ? NBLineSegment3d{end, start} : NBLineSegment3d{start, end};
}

void drawSlopeAngle(const Canvas& canvas, const NBLineSegment3d& line, double metres, const WorldToScreen& toScreen)
{
    // A rise of 3 over `metres` of 5 gives a sine of 0.6 and an angle of about 0.64 radians. A
    // length of zero counts as level, which avoids the division.
    const auto [lower, upper] = upwards(canvas.engine, line);
    // Rounding can make the rise of a vertical line exceed its length.
    const double sine = metres > 0 ? std::min(std::abs(upper.z - lower.z) / metres, 1.0) : 0.0;
    // This corner has the plan position of `upper` and the height of `lower`, so the leg from the
    // vertex to it is the horizontal that the slope is measured from.
    const NBVector2f level = toScreen(canvas.engine.globalToWorld({upper.x, upper.y, lower.z}));
    const NBVector2f vertex = toScreen(canvas.engine.globalToWorld(lower));
    const NBVector2f top = toScreen(canvas.engine.globalToWorld(upper));

    MeasurementRenderStyle style;
    style.lineStyle = LineStyle::Stippled;
    // The arc keeps its label only where it stays clear of the middle of the line, which is the
    // anchor of the distance's own label.
    style.showLabel = areLabelsApart(computeAngleArc(level, vertex, top).labelPoint, (vertex + top) / 2);
    drawAngleAnnotation(canvas, level, vertex, top, std::asin(sine), style);
}

void drawCoordinateLegs(const Canvas& canvas, const NBLineSegment3d& line, float width, const WorldToScreen& toScreen)
{
    constexpr double kShortestLeg = 1e-6;
    constexpr std::array kPrefixes{L"X:   ", L"Y:   ", L"Z:   "};
    constexpr std::array kColors{ColorRole::XAxis, ColorRole::YAxis, ColorRole::ZAxis};
    const auto [lower, upper] = upwards(canvas.engine, line);
    const NBVector3d lengths = componentMax(upper - lower, lower - upper);
    // One vanishing difference is enough to leave out the whole staircase, not just the leg
    // concerned.
    if (std::min({lengths.x, lengths.y, lengths.z}) <= kShortestLeg)
        return;

    const auto project = [&](const NBVector3d& global) { return toScreen(canvas.engine.globalToWorld(global)); };
    // From (0, 0, 0) to (3, 4, 12) the path turns at (3, 0, 0) and (3, 4, 0). Leg `axis` thus
    // joins corners `axis` and `axis + 1`, and its length is `lengths[axis]`.
    const std::array corners{project(lower), project({upper.x, lower.y, lower.z}), project({upper.x, upper.y, lower.z}),
                             project(upper)};
    for (std::size_t axis = 0; axis < kPrefixes.size(); ++axis)
        drawScreenLine(canvas, corners[axis], corners[axis + 1], LineStyle::Stippled, width,
                       annotationColor(kColors[axis]));
    // The labels wait for a second loop so that no leg is drawn across them.
    for (std::size_t axis = 0; axis < kPrefixes.size(); ++axis) {
        const NBVector2f anchor = (corners[axis] + corners[axis + 1]) / 2;
        if (areLabelsApart(anchor, (corners.front() + corners.back()) / 2))
            drawValueLabel(canvas.renderer, anchor, kPrefixes[axis] + formatLengthText(lengths[axis]), false,
                           annotationColor(kColors[axis]));
    }
}

/// The axis that looks longest gets a fixed length on the screen, and the others keep their proportions.
void drawFrameAxes(const Canvas& canvas, const SnapAxisStyle& style, const WorldToScreen& toScreen)
{
    constexpr float kLongestPixels = 75;
    constexpr float kWidth = 2;
    constexpr double kProbeMetres = 0.001;
    const NBVector2f origin = toScreen(style.frame.getTranslation());
    const auto probe = [&](const NBVector3d& axis) { return toScreen(style.frame * (axis * kProbeMetres)) - origin; };
    const std::array axes{probe({1, 0, 0}), probe({0, 1, 0}), probe({0, 0, 1})};
    const float longest = Math::max3(axes[0].length(), axes[1].length(), axes[2].length());
    // When all three probes fall on the origin there is no direction to draw, and the division
    // below would be by zero. Otherwise projected lengths of 2, 1 and 0.5 become 75, 37.5 and
    // 18.75 pixels.
    if (longest == 0)
        return;

    const OverlayPass pass(canvas.renderer);
    for (std::size_t axis = 0; axis < axes.size(); ++axis)
        drawScreenLine(canvas, origin, origin + axes[axis] / longest * kLongestPixels, LineStyle::Stippled, kWidth,
                       style.axisColors()[axis]);
}

void drawArrowhead(const Canvas& canvas, const NBVector2f& tip, const NBVector2f& otherEnd,
                   const MeasurementRenderStyle& style)
{
    constexpr float kLength = 15;
    constexpr float kHalfWidth = 5;
    const NBVector2f inwards = (otherEnd - tip).normalized();
    // With the tip at (0, 0) and the other end at (100, 0), the base is at (15, 0) and the corners
    // beside it are at (15, 5) and (15, -5).
    const NBVector2f base = tip + inwards * kLength;
    const NBVector2f side = NBVector2f(-inwards.y, inwards.x) * kHalfWidth;
    const alHardwareRenderer::Triangle corners{toVertex(tip), toVertex(base + side), toVertex(base - side)};
    canvas.renderer.fillTriangle(corners, style.color);
    // Filled shapes have hard edges; a smooth outline hides them.
    if (canvas.lines().isAntiAliasing())
        canvas.lines().drawLines(canvas.renderer, std::array{corners[0], corners[1], corners[2], corners[0]},
                                 style.color, style.lineWidth());
}

IconKind iconOf(const DistanceRenderStyle& style)
{
    if (!style.orthoIcon || style.frameKind == FrameKind::None)
        return IconKind::Distance;
    if (style.frameKind == FrameKind::Fixed)
        return IconKind::DistanceOnSurface;
    // `None` and `Fixed` have returned by now, so the axis decides only for a global frame.
    switch (style.axisIndex) {
    case SnapAxis::X:
        return IconKind::DistanceAlongX;
    case SnapAxis::Y:
        return IconKind::DistanceAlongY;
    case SnapAxis::Z:
        return IconKind::DistanceAlongZ;
    }
    return IconKind::Distance;
}

} // namespace

AnnotationBoxes drawDistanceAnnotation(const Canvas& canvas, const NBLineSegment3d& line, double metres,
                                       const WorldToScreen& toScreen, const DistanceRenderStyle& style)
{
    // Calling an empty `std::function` throws, so this check has to precede the first projection.
    if (!toScreen) {
        std::cerr << "***WARNING: Calling annotation rendering without valid world->screen functor! ***\n";
        return {};
    }
    const NBVector2f start = toScreen(line.start);
    const NBVector2f end = toScreen(line.end);
    const bool showsNumbers = style.showLabel && style.showValue;

    // Drawn before the pass below opens, so that the line and its arrowheads end up over the
    // slope's legs and arc.
    if (showsNumbers && style.showSlope)
        drawSlopeAngle(canvas, line, metres, toScreen);
    {
        const OverlayPass pass(canvas.renderer);
        drawScreenLine(canvas, start, end, style.lineStyle, style.lineWidth(), style.color);
        if (style.arrowAtStart)
            drawArrowhead(canvas, start, end, style);
        if (style.arrowAtEnd)
            drawArrowhead(canvas, end, start, style);
        if (showsNumbers && style.showCoordinateLegs)
            drawCoordinateLegs(canvas, line, style.lineWidth(), toScreen);
    }
    const std::wstring text = style.showValue ? formatLengthText(metres) : L" - " + NBUnitService::getUnitDescription();
    // The anchor is the middle between the two pixels, which in perspective need not be where the
    // line's own midpoint appears.
    const AnnotationBoxes boxes = drawValueAndIcon(canvas.renderer, (start + end) / 2, text, iconOf(style), style);
    if (style.showValue && style.drawFrameAxes)
        drawFrameAxes(canvas, style.axisStyle, toScreen);
    return boxes;
}

} // namespace Varnholt::Stratavox::Project
