/*
 * Draws angle measurements as two legs, an arc and a value with an icon. `drawAngleAnnotation`
 * starts from screen points and builds its arc there, while `drawAdvancedAngle` resolves two
 * picked faces in global space, builds the arc there and projects it point by point. Both share
 * `arcBetween` for the arc's key points, `buildAngleArcPoints` for its curve and `drawLegsAndArc`
 * for the lines. They return the boxes of the value and icon.
 */
#include <nbexport/annotation/drawing/AngleDrawing.h>

#include <nbexport/annotation/drawing/TextBoxes.h>
#include <nbexport/annotation/drawing/ValueTexts.h>
#include <nbexport/engine/scene/alCamera.h>
#include <nbexport/foundation/geometry/VectorMath.h>

namespace Varnholt::Stratavox::Project {
namespace {

// An arc of 100 pieces needs 101 points, which is why the array has one more.
constexpr int kArcPieces = 100;
using ArcPoints = std::array<NBVector3f, kArcPieces + 1>;

NBVector3d inSpace(const NBVector2f& pixel)
{
    return NBVector3d(toVertex(pixel));
}

NBVector2f onScreen(const NBVector3d& point)
{
    return NBVector2f(NBVector2d(point.x, point.y));
}

// The radius is half the shorter leg, so the arc meets both legs: lengths 4 and 10 give a radius
// of 2. The two unit vectors sum to a vector along the bisector, whatever the lengths of the legs.
// Opposite legs sum to zero and have no such direction.
AngleArc<NBVector3d> arcBetween(const NBVector3d& first, const NBVector3d& vertex, const NBVector3d& second)
{
    const double radius = std::min(first.distanceTo(vertex), second.distanceTo(vertex)) / 2;
    const NBVector3d toFirst = (first - vertex).normalized();
    const NBVector3d toSecond = (second - vertex).normalized();
    return {vertex + toFirst * radius, vertex + (toFirst + toSecond).normalized() * radius, vertex + toSecond * radius};
}

// `start` and `end` must be equally far from `vertex`, and `axis` must turn `start` towards `end`
// the short way round. Points are rotated first and then passed through `toScreen`, so a
// perspective view bends the arc correctly.
ArcPoints buildAngleArcPoints(const NBVector3d& start, const NBVector3d& vertex, const NBVector3d& end,
                              const NBVector3d& axis, const WorldToScreen& toScreen)
{
    // A right angle, for example, is drawn in steps of 0.9 degrees.
    const double step = Math::angleBetween(start - vertex, end - vertex) / kArcPieces;
    ArcPoints points;
    for (int index = 0; index < kArcPieces; ++index)
        points[index] = toVertex(toScreen(Math::rotatePoint(start, axis, vertex, index * step)));
    // The last point is `end` itself and not a rotated one, so rounding cannot leave a gap at the
    // second leg.
    points.back() = toVertex(toScreen(end));
    return points;
}

void drawLegsAndArc(const Canvas& canvas, const NBVector2f& first, const NBVector2f& vertex, const NBVector2f& second,
                    const ArcPoints& arc, float arcWidth, const MeasurementRenderStyle& style)
{
    drawScreenLine(canvas, first, vertex, style.lineStyle, style.lineWidth(), style.color);
    drawScreenLine(canvas, second, vertex, style.lineStyle, style.lineWidth(), style.color);
    canvas.lines().drawLines(canvas.renderer, arc, annotationColor(ColorRole::Line), arcWidth);
}

AdvancedPick inGlobalFrame(const NBEngineState& engine, const AdvancedPick& pick)
{
    return {engine.worldToGlobal(pick.position), engine.worldDirection2GlobalDirection(pick.normal)};
}

} // namespace

// The points are lifted into space so that `arcBetween` serves both kinds of angle; z is dropped
// again on the way back.
AngleArc<NBVector2f> computeAngleArc(const NBVector2f& first, const NBVector2f& vertex, const NBVector2f& second)
{
    const AngleArc<NBVector3d> arc = arcBetween(inSpace(first), inSpace(vertex), inSpace(second));
    return {onScreen(arc.start), onScreen(arc.labelPoint), onScreen(arc.end)};
}

// The text shows `radians` as given and does not measure the screen points, because projection
// generally changes an angle.
AnnotationBoxes drawAngleAnnotation(const Canvas& canvas, const NBVector2f& first, const NBVector2f& vertex,
                                    const NBVector2f& second, double radians, const MeasurementRenderStyle& style)
{
    constexpr float kArcThinning = 0.5F;
    const AngleArc<NBVector2f> arc = computeAngleArc(first, vertex, second);
    // The sign of the cross product tells which way the first leg turns to reach the second: (1,
    // 0) to (0, 1) gives +1, the reverse -1. With the wrong sign the arc would sweep away from the
    // second leg.
    const NBVector3d axis(0, 0, inSpace(first - vertex).cross(inSpace(second - vertex)).z < 0 ? -1 : 1);
    const ArcPoints points = buildAngleArcPoints(inSpace(arc.start), inSpace(vertex), inSpace(arc.end), axis, onScreen);
    {
        // The block ends the overlay pass before the value and icon are drawn.
        const OverlayPass pass(canvas.renderer);
        drawLegsAndArc(canvas, first, vertex, second, points, style.lineWidth() - kArcThinning, style);
    }
    return drawValueAndIcon(canvas.renderer, arc.labelPoint, formatAngleText(radians, style.showValue),
                            IconKind::PointAngle, style);
}

AnnotationBoxes drawAdvancedAngle(const Canvas& canvas, const alCamera& camera, const AdvancedPick& first,
                                  const AdvancedPick& second, const MeasurementRenderStyle& style)
{
    constexpr double kParallel = 1e-10;
    constexpr float kTieWidth = 2;
    // Kept in a variable, as its picked position is needed again for the tie line.
    const AdvancedPick secondPick = inGlobalFrame(canvas.engine, second);
    const AdvancedResolution resolution =
        AdvancedMeasurementResolver().resolve(inGlobalFrame(canvas.engine, first), secondPick);
    const auto& [firstPoint, secondPoint, corner] = resolution;
    const NBVector3d firstLeg = resolution.firstLeg();
    const NBVector3d secondLeg = resolution.secondLeg();

    // For legs in one line the label point is replaced below by a quarter turn of the start about
    // the axis: an offset of (2, 0, 0) about (0, 0, 1) becomes (0, 2, 0), still at the arc's
    // radius.
    AngleArc<NBVector3d> arc = arcBetween(firstPoint, corner, secondPoint);
    const NBVector3d axis = Math::getNormalizedOrthogonalVector(firstLeg, secondLeg);
    // Legs in one line have no bisector; the label goes where the half circle has its middle.
    if (Math::areParallel(firstLeg, secondLeg, kParallel))
        arc.labelPoint = corner + axis.cross(arc.start - corner);

    const auto toScreen = [&](const NBVector3d& global) {
        return camera.projectCameraWithGlobalTransform(global, true);
    };
    {
        const OverlayPass pass(canvas.renderer);
        // The resolved second point need not be where the user picked, so a stippled line ties the
        // two together.
        drawScreenLine(canvas, toScreen(secondPoint), toScreen(secondPick.position), LineStyle::Stippled, kTieWidth,
                       annotationColor(ColorRole::Line));
        drawLegsAndArc(canvas, toScreen(firstPoint), toScreen(corner), toScreen(secondPoint),
                       buildAngleArcPoints(arc.start, corner, arc.end, axis, toScreen), style.lineWidth(), style);
    }
    // Measured between the legs in space, so the value stays the same when the camera moves.
    const std::wstring text = formatAngleText(Math::angleBetween(firstLeg, secondLeg), style.showValue);
    return drawValueAndIcon(canvas.renderer, toScreen(arc.labelPoint), text, IconKind::FaceAngle, style);
}

} // namespace Varnholt::Stratavox::Project
