#pragma once

#include <nbexport/annotation/drawing/Canvas.h>

namespace Varnholt::Stratavox::Project {

/// A dimension line between two world points with a label that shows `metres`, and whatever else `style` asks for:
/// arrowheads, the slope, the differences in X, Y and Z, the axes of a snap frame, an icon.
AnnotationBoxes drawDistanceAnnotation(const Canvas& canvas, const NBLineSegment3d& line, double metres,
                                       const WorldToScreen& toScreen, const DistanceRenderStyle& style);

} // namespace Varnholt::Stratavox::Project
