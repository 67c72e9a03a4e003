/*
 * Derives an angle, a centroid and bounds in project coordinates from three picks kept in stored
 * coordinates. updateBoundingBox recomputes them together, so it has to run after a pick changes;
 * load calls it last for that reason. Cloning copies the derived values instead, and drawing shows
 * the angle as last measured.
 */
#include <nbexport/annotation/measurements/AngleMeasurement.h>

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/annotation/drawing/AngleDrawing.h>

namespace Varnholt::Stratavox::Project {

void AngleMeasurement::load(const AngleRecord& record)
{
    pick1 = record.pick1;
    pick2 = record.pick2;
    pick3 = record.pick3;
    loadCommon(record);
    updateBoundingBox();
}

std::unique_ptr<alMeasurement> AngleMeasurement::clone() const
{
    auto copy = std::make_unique<AngleMeasurement>(getEngineState());
    copy->copyFrom(*this);
    copy->pick1 = pick1;
    copy->pick2 = pick2;
    copy->pick3 = pick3;
    copy->m_centroid = m_centroid;
    return copy;
}

CornerMeasurement::Corner AngleMeasurement::getCorner() const
{
    return {toProjectCoordinates(pick1), toProjectCoordinates(pick2), toProjectCoordinates(pick3)};
}

// Also refreshes the angle and the centroid: until it runs, getAngle and getPosition still answer
// for the old picks.
void AngleMeasurement::updateBoundingBox()
{
    const Corner corner = getCorner();
    measure(corner);
    // Corners (0,0,0), (3,0,0) and (0,3,0) give (1,1,0).
    m_centroid = (corner[0] + corner[1] + corner[2]) / 3;
    setBoundsAround({corner[0], corner[1], corner[2]});
}

AnnotationBoxes AngleMeasurement::draw(const Canvas& canvas, const alCamera& camera, bool /*hover*/)
{
    const std::vector<NBVector2f> picks = projectHandles(getCameraToScreen(camera));
    const AnnotationBoxes boxes =
        drawAngleAnnotation(canvas, picks[0], picks[1], picks[2], getAngle(), getRenderStyle());
    if (isActive())
        drawHoverRings(canvas, picks);
    return boxes;
}

} // namespace Varnholt::Stratavox::Project
