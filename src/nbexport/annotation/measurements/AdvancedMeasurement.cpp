/*
 * Derives a corner and a distance from two picks and their surface normals, and shows them as a
 * drawing or as title text. The picks and normals are the input; updateBoundingBox computes the
 * rest from them, so it has to run again after one of them changes. By showStyle, render either
 * hands over to the base class or writes the title.
 */
#include <nbexport/annotation/measurements/AdvancedMeasurement.h>

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/annotation/drawing/AngleDrawing.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/foundation/units/NBUnitService.h>

#include <fmt/format.h>

namespace Varnholt::Stratavox::Project {

void AdvancedMeasurement::load(const AdvancedRecord& record)
{
    pick1 = record.pick1;
    pick2 = record.pick2;
    normal1 = record.normal1;
    normal2 = record.normal2;
    showStyle = record.showStyle;
    loadCommon(record);
    // Comes last, as it works on the picks and normals set above.
    updateBoundingBox();
}

std::unique_ptr<alMeasurement> AdvancedMeasurement::clone() const
{
    auto copy = std::make_unique<AdvancedMeasurement>(getEngineState());
    copy->copyFrom(*this);
    copy->pick1 = pick1;
    copy->pick2 = pick2;
    copy->normal1 = normal1;
    copy->normal2 = normal2;
    copy->showStyle = showStyle;
    // The derived values are taken over as they stand, without computing them again.
    copy->m_resolution = m_resolution;
    copy->m_pickDistance = m_pickDistance;
    return copy;
}

CornerMeasurement::Corner AdvancedMeasurement::getCorner() const
{
    return {m_resolution.firstPoint, m_resolution.cornerPoint, m_resolution.secondPoint};
}

void AdvancedMeasurement::updateBoundingBox()
{
    const NBVector3d first = toProjectCoordinates(pick1);
    const NBVector3d second = toProjectCoordinates(pick2);
    m_pickDistance = first.distanceTo(second);
    setBoundsAround({first, second});

    // The resolver expects unit normals. They are written back to the members because draw uses
    // them too.
    normal1 = normal1.normalized();
    normal2 = normal2.normalized();
    m_resolution = AdvancedMeasurementResolver().resolve({first, normal1}, {second, normal2});
    // Needs the new resolution, from which getCorner takes its three points.
    measure(getCorner());
}

std::wstring AdvancedMeasurement::getDistanceText() const
{
    // Titles end up in project files, so the factor stays the single-precision one that they were made with.
    constexpr double kInchesPerMetre = 39.370079040527344;
    const int decimals = NBUnitService::getDecimals(precision);
    switch (NBUnitService::getUnitType()) {
    case NBUnitType::Metres:
        return utf8ToWide(fmt::format("{:.{}f}", m_pickDistance, decimals));
    case NBUnitType::Inches:
        return utf8ToWide(fmt::format("{:.{}f}", m_pickDistance * kInchesPerMetre, decimals));
    case NBUnitType::Millimetres:
        // Cut off and not rounded: a scaled value of 1234.9 gives 1234.
        return utf8ToWide(fmt::format("{:.0f}", std::trunc(m_pickDistance * NBUnitService::getUnitScale())));
    default:
        // Unit types without a case above, such as those with feet, give an empty text.
        return {};
    }
}

const alCamera& AdvancedMeasurement::getDecidingCamera(const alCamera& camera) const
{
    const alCamera* activeCamera = getEngineState()->getActiveCamera();
    // Without an active camera, the caller's decides.
    return activeCamera != nullptr ? *activeCamera : camera;
}

bool AdvancedMeasurement::render(const alCamera& camera, alHardwareRenderer* renderer, int hover)
{
    if (showStyle != kDistanceInTitle)
        return alMeasurement::render(camera, renderer, hover);
    // Leaving here keeps the previous title, so it is refreshed only while the measurement is
    // visible and in view.
    if (!isVisible() || !isInView(getDecidingCamera(camera)))
        return false;
    getInfo().title = getDistanceText();
    return true;
}

AnnotationBoxes AdvancedMeasurement::draw(const Canvas& canvas, const alCamera& camera, bool /*hover*/)
{
    AnnotationBoxes boxes = drawAdvancedAngle(canvas, camera, {toProjectCoordinates(pick1), normal1},
                                              {toProjectCoordinates(pick2), normal2}, getRenderStyle());
    // The box from getIconBox stands in when the drawing reports none for the icon.
    if (boxes.icon.isEmpty())
        boxes.icon = getIconBox();
    // The rings depend on the active state alone; the hover argument is ignored.
    if (isActive())
        drawHoverRings(canvas, projectHandles(getCameraToScreen(camera)));
    return boxes;
}

} // namespace Varnholt::Stratavox::Project
