// What an NBProjectData prepares for the host's view: colour ramps, clip planes, circles and axis labels.

#include <nbexport/project/NBProjectData.h>

#include <nbexport/engine/scene/NBCoordConverter.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/foundation/geometry/Math.h>
#include <nbexport/project/ProjectDescription.h>

#include <algorithm>
#include <cmath>

namespace Varnholt::Stratavox::Project {
namespace {

// Copies a loaded colour ramp record into a live ramp, fits ramp ranges to the active limit box
// and the camera's planes to the scans, and passes circles to the renderer. The ramps live in one
// list, searched by name, and the active ramp is one of its entries. The camera fit reads the
// bounds that `updateBounds` gathers, so it has to run after them to follow a change.
constexpr double kNearPlane = 0.01;
constexpr double kUsualFarPlane = 1000.0;
constexpr double kSamePlane = 1e-5;

// A ramp may be filled a second time, so its old colours and labels go first, or they would pile
// up. Sorting and updating wait until each entry and setting is in.
void fillRamp(alColorRamp& ramp, const ColorRampNode& record)
{
    ramp.clearColors();
    ramp.clearLabels();
    ramp.setRangeMinMax(record.rangeMin, record.rangeMax);
    ramp.setElevationRangeEnd(record.elevationRangeEnd);
    ramp.setElevationRangeStart(record.elevationRangeStart);
    ramp.setElevationUpdateMode(record.elevationUpdateMode);
    ramp.setIntensityRangeEnd(record.intensityRangeEnd);
    ramp.setIntensityRangeStart(record.intensityRangeStart);
    ramp.setLabelRounding(record.labelRounding);
    for (const ColorRampIndexNode& color : record.colors)
        ramp.addColorNode(color);
    for (const double value : record.labelValues)
        ramp.addLabelNode(value);
    ramp.setOutRangePointDisplayMode(record.displayMode);
    ramp.setRampType(record.interpolation);
    ramp.setRampWidth(record.width);
    ramp.sort();
    ramp.update();
}

} // namespace

void NBProjectData::applyColorRamp(const ProjectDescription& description)
{
    if (!description.settings.colorDisplayModeRead)
        return;
    const ColorRampNode& record = description.settings.colorRamp;
    // A ramp of the same name is refilled in place, so a repeated record adds no duplicate. The
    // list holds its ramps by `unique_ptr`, so the address made active stays good when the list
    // grows.
    const auto known = std::find_if(m_colorRamps.begin(), m_colorRamps.end(),
                                    [&](const auto& ramp) { return ramp->getName() == record.name; });
    alColorRamp& ramp =
        known != m_colorRamps.end() ? **known : *m_colorRamps.emplace_back(std::make_unique<alColorRamp>(record.name));
    fillRamp(ramp, record);
    setActiveColorRamp(&ramp);
}

void NBProjectData::updateColorRampRange()
{
    const NBBox bounds =
        NBCoordConverter::globalToGeoGlobal(getActiveLimitBox()->getOrientedBounds(), getWorldCoordInfo()).getBounds();
    if (bounds.isEmpty())
        return;
    // Rounds outwards: heights from -3.2 to 47.1 give a range of -4 to 48, which replaces the one
    // from the record.
    for (const auto& ramp : m_colorRamps)
        ramp->setRangeMinMax(std::floor(bounds.getMin().z), std::ceil(bounds.getMax().z));
}

void NBProjectData::resetColorRamps()
{
    for (const auto& ramp : m_colorRamps)
        ramp->reset();
}

void NBProjectData::fitCameraClipPlanes()
{
    auto* camera = dynamic_cast<alKovaCamera*>(getActiveCamera());
    if (camera == nullptr)
        return;

    const double extent = m_transformedBounds.getLongestSide();
    double farPlane = kUsualFarPlane;
    // An extent of 2500 gives a far plane of 10000, and exactly 10000 gives 100000, as the plane
    // must lie beyond the extent. An infinite extent would keep the loop running for ever, hence
    // the finite check.
    if (extent > kUsualFarPlane && std::isfinite(extent)) {
        while (farPlane <= extent)
            farPlane *= 10;
    } else if (Math::equals(camera->getCameraFarPlane(), kUsualFarPlane, kSamePlane)) {
        // The near plane is left alone here too. A far plane enlarged earlier does not match and
        // goes back to 1000.
        return;
    }
    camera->setCameraFarPlane(farPlane);
    camera->setCameraNearPlane(kNearPlane);
}

void NBProjectData::drawCircle(const NBVector3f& axis, const NBVector3f& center, float radius, const NBVector4f& color,
                               float width) const
{
    if (alHardwareRenderer* renderer = getHardwareRenderer())
        getLineDrawers().drawCircle(*renderer, axis, center, radius, color, width);
}

void NBProjectData::setAxisNames(const std::wstring& x, const std::wstring& y, const std::wstring& z)
{
    m_axisNames = {x, y, z};
    for (std::size_t axis = 0; axis < m_axisNames.size(); ++axis)
        m_axisLabels[axis] = L" " + m_axisNames[axis] + L": ";
}

} // namespace Varnholt::Stratavox::Project
