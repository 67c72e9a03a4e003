#pragma once

#include <nbexport/annotation/drawing/AnnotationColors.h>
#include <nbexport/annotation/endpoints/SnapFrame.h>
#include <nbexport/foundation/geometry/NBTransform.h>

namespace Varnholt::Stratavox::Project {

enum class LineStyle
{
    Solid,
    Stippled,
};

/// How the lines, the label and the icon of a measurement are drawn.
struct MeasurementRenderStyle
{
    LineStyle lineStyle = LineStyle::Solid;
    bool emphasis = false;
    NBVector4f color = annotationColor(ColorRole::Line); ///< Of lines and arrowheads.
    bool arrowAtStart = true;
    bool arrowAtEnd = false;
    bool showIcon = false;
    bool showLabel = true;
    bool labelHighlighted = false;
    bool iconHovered = false;
    bool showValue = true; ///< Without it the label shows a dash, and a distance none of its additions.

    float lineWidth() const { return emphasis ? 3.0F : 2.0F; }
};

/// The axes of a snap frame, drawn at the frame's translation.
struct SnapAxisStyle
{
    NBTransform frame; ///< To project coordinates.
    NBVector4f xAxisColor = annotationColor(ColorRole::XAxis);
    NBVector4f yAxisColor = annotationColor(ColorRole::YAxis);
    NBVector4f zAxisColor = annotationColor(ColorRole::ZAxis);

    std::array<NBVector4f, 3> axisColors() const { return {xAxisColor, yAxisColor, zAxisColor}; }
};

/// Which kind of `SnapFrame` a distance is snapped to.
enum class FrameKind
{
    None,
    Global,
    Fixed,
};

/// What a distance can show beyond that.
struct DistanceRenderStyle : MeasurementRenderStyle
{
    FrameKind frameKind = FrameKind::None;
    SnapAxis axisIndex = SnapAxis::X;
    SnapAxisStyle axisStyle;
    bool drawFrameAxes = false;
    bool orthoIcon = false;         ///< The icon follows `frameKind` and `axisIndex`.
    bool showCoordinateLegs = true; ///< The staircase of the differences in X, Y and Z.
    bool showSlope = true;          ///< The angle to the horizontal.
};

} // namespace Varnholt::Stratavox::Project
