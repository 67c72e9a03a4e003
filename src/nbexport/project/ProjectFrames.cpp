// How the contents of an NBProjectData follow its frames.

#include <nbexport/project/NBProjectData.h>

#include <nbexport/annotation/measurements/alMeasurement.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/alLightBase.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>

namespace Varnholt::Stratavox::Project {
namespace {

// Moves the project to a new geo-reference or world transform and carries the change to what
// depends on it. Both setters skip a change within tolerance, store the new value in the point
// cloud project and then call `frameChanged`, which reads the stored values back. Calling it
// before the value is stored would place everything by the old frame.
constexpr double kSameGeoReference = 1e-6;
constexpr double kNoGeoReference = 1e-5;
constexpr double kSameTransform = 1e-5;

template <typename Node>
void updateFrames(const ProjectNodeList<Node>& nodes)
{
    for (const auto& node : nodes)
        node->updateFrame();
}

// Both points move by the same offset, which keeps the viewing direction and distance.
void shift(TarvixCameraRecord& camera, const NBVector3d& offset)
{
    camera.eye += offset;
    camera.center += offset;
}

} // namespace

void NBProjectData::setGeoReference(const NBVector3d& geoReference)
{
    // Must be taken before the new value is stored. When x goes from 100 to 90 the offset is 10,
    // so a camera at 5 moves to 15 and still stands at 105 overall.
    const NBVector3d offset = getGeoReference() - geoReference;
    if (offset.length() < kSameGeoReference)
        return;

    m_geoReferenced = geoReference.length() > kNoGeoReference;
    getPointCloudProject()->setGeoReference(geoReference);
    frameChanged();
    shift(m_tarvixCamera, offset);
    shift(m_tarvixHomeCamera, offset);
}

void NBProjectData::setToGlobalFromWorld(const NBTransform& transform)
{
    if (getWorldCoordInfo().getToGlobalFromWorld().equals(transform, kSameTransform))
        return;

    getPointCloudProject()->setToGlobalFromWorldTransform(transform);
    frameChanged();
    resetColorRamps();
    // Comes last because it reads the active limit box, which `frameChanged` has just moved.
    updateColorRampRange();
}

void NBProjectData::frameChanged()
{
    updateFrames(m_otherNodes);
    // Follows the update of the other nodes, whose boxes it reads; measurements and lights do not
    // count towards the bounds.
    updateBounds();
    updateFrames(m_measurements);
    updateFrames(m_lights);
    for (const auto& box : m_limitBoxes) {
        box->setPosition(-getGeoReference());
        box->setAdditionalTransform(getWorldCoordInfo().getToGlobalFromWorld());
    }
    getPointSelectionManager()->updateSelectionVolumes(getWorldCoordInfo().getWorldToGlobalTransform());
    m_viewStateManager.transformBy(getWorldCoordInfo().getWorldToGlobalTransform());
}

void NBProjectData::updateBounds()
{
    getPointCloudProject()->update();
    m_fullBounds.clear();
    m_transformedBounds.clear();
    // The full bounds take in each node, the transformed bounds only scans, including a scan held
    // among the other nodes.
    const auto include = [this](const alSceneNode& node) {
        m_fullBounds.updateBounds(node.getBoundingBox());
        if (const auto* scan = dynamic_cast<const VoxelTreeRunTime*>(&node))
            m_transformedBounds.updateBounds(scan->getTransformedBounds());
    };
    for (const VoxelTreeRunTime* scan : getPointCloudProject()->getAllScans())
        include(*scan);
    for (const auto& node : m_otherNodes)
        include(*node);
}

} // namespace Varnholt::Stratavox::Project
