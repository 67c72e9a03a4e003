#include <nbexport/annotation/measurements/AngleMeasurement.h>

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/annotation/drawing/AngleDrawing.h>
#include <nbexport/annotation/drawing/ValueTexts.h>
#include <nbexport/foundation/geometry/VectorMath.h>

namespace Varnholt::Stratavox::Project {

CornerMeasurement::CornerMeasurement(const NBEngineState* engineState, const std::wstring& name,
                                     const std::wstring& className)
    : alMeasurement(engineState, name)
{
    setNodeClassName(className);
    setNodeName(name);
}

void CornerMeasurement::measure(const Corner& corner)
{
    m_angle = Math::angleBetween(corner[0] - corner[1], corner[2] - corner[1]);
}

void CornerMeasurement::copyFrom(const CornerMeasurement& other)
{
    alMeasurement::copyFrom(other);
    m_angle = other.m_angle;
}

std::wstring CornerMeasurement::getValueText() const
{
    return formatAngleText(m_angle, true);
}

bool CornerMeasurement::isInView(const alCamera& camera) const
{
    const std::vector<NBVector3d> picks = getHandles();
    const auto isSeen = [&](const NBVector3d& pick) { return isInScene(camera, toProjectCoordinates(pick)); };
    return std::all_of(picks.begin(), picks.end(), isSeen) && isInScene(camera, getCorner()[1]);
}

bool CornerMeasurement::hitTest(float x, float y, const alCamera* camera)
{
    if (alMeasurement::hitTest(x, y, camera))
        return true;
    const alCamera* activeCamera = getEngineState()->getActiveCamera();
    if (!canBeHit() || activeCamera == nullptr)
        return false;

    const WorldToScreen toScreen = getCameraToScreen(*activeCamera);
    return keepHoveredIf(hoverHandleAt({x, y}, projectHandles(toScreen)) ||
                         passesNear(getCorner(), toScreen, {x, y}, kHitTolerance));
}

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

void AngleMeasurement::updateBoundingBox()
{
    const Corner corner = getCorner();
    measure(corner);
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
