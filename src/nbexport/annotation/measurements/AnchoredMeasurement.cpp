/*
 * Places the bounding box at the anchor, converted to global coordinates, with a fixed size of
 * 0.5.
 */
#include <nbexport/annotation/measurements/AnchoredMeasurement.h>

namespace Varnholt::Stratavox::Project {

void AnchoredMeasurement::updateBoundingBox()
{
    constexpr double kSize = 0.5;
    setBoundingBox(NBBox(getEngineState()->worldToGlobal(getAnchor()), kSize));
}

} // namespace Varnholt::Stratavox::Project
