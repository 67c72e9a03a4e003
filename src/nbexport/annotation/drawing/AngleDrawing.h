#pragma once

#include <nbexport/annotation/drawing/Canvas.h>
#include <nbexport/annotation/endpoints/AdvancedMeasurementResolver.h>

namespace Varnholt::Stratavox::Project {

/// The arc of an angle. Its radius is half the shorter leg, and its label stands on its middle.
template <typename Vector>
struct AngleArc
{
    Vector start;
    Vector labelPoint;
    Vector end;
};

/// On the screen, in pixels.
AngleArc<NBVector2f> computeAngleArc(const NBVector2f& first, const NBVector2f& vertex, const NBVector2f& second);

/// Two legs between screen points, an arc, and a label that shows `radians`.
AnnotationBoxes drawAngleAnnotation(const Canvas& canvas, const NBVector2f& first, const NBVector2f& vertex,
                                    const NBVector2f& second, double radians, const MeasurementRenderStyle& style);

/// The angle between two surfaces picked in world coordinates, with its arc in perspective.
AnnotationBoxes drawAdvancedAngle(const Canvas& canvas, const alCamera& camera, const AdvancedPick& first,
                                  const AdvancedPick& second, const MeasurementRenderStyle& style);

} // namespace Varnholt::Stratavox::Project
