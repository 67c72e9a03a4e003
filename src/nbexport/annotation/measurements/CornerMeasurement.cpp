/*
 * Measures the angle at the middle one of three corner points and keeps it for the value text and
 * for copies. A subclass supplies the corner and passes it to measure whenever its points change.
 * Visibility and hit tests ask for the points afresh instead.
 */
#include <nbexport/annotation/measurements/CornerMeasurement.h>

#include <nbexport/annotation/drawing/ValueTexts.h>
#include <nbexport/foundation/geometry/VectorMath.h>

#include <algorithm>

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
    // Both legs run outwards from the vertex: corners (1,0,0), (0,0,0) and (0,1,0) give pi/2.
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
    // The vertex gets its own test because a subclass's handles need not include it.
    return std::all_of(picks.begin(), picks.end(), isSeen) && isInScene(camera, getCorner()[1]);
}

bool CornerMeasurement::hitTest(float x, float y, const alCamera* camera)
{
    if (alMeasurement::hitTest(x, y, camera))
        return true;
    const alCamera* activeCamera = getEngineState()->getActiveCamera();
    if (!canBeHit() || activeCamera == nullptr)
        return false;

    // The handles and legs use the active camera, not the one passed in, which serves just the
    // base test above.
    const WorldToScreen toScreen = getCameraToScreen(*activeCamera);
    return keepHoveredIf(hoverHandleAt({x, y}, projectHandles(toScreen)) ||
                         passesNear(getCorner(), toScreen, {x, y}, kHitTolerance));
}

} // namespace Varnholt::Stratavox::Project
