/*
 * Gives callers a container's bounds in outer frames and its points with up-to-date classes.
 * Reading runs in two steps on the caller's buffer: the records come from the scan file, then the
 * classes of the project's current version are laid over them. The container itself stays
 * unchanged throughout.
 */
#include <nbexport/engine/scan/VoxelContainer.h>

#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/ScanFileReader.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/NBEngineState.h>

#include <algorithm>

namespace Varnholt::Stratavox {

VoxelContainer::VoxelContainer(const VoxelTreeRunTime& scan, const ContainerEntry& entry)
    : m_scan(&scan), m_entry(entry)
{}

NBBox VoxelContainer::getTransformedSVOBound() const
{
    return getSVOBound().getTransformed(m_scan->getTransform());
}

NBBox VoxelContainer::getGlobalBounds() const
{
    // The reprojection takes global coordinates, so the scan's own transform has to be applied
    // first.
    const NBSpatialReference* reprojection = m_scan->getGeoTransformation();
    return reprojection != nullptr ? reprojection->transformBounds(getTransformedSVOBound()) : getTransformedSVOBound();
}

bool VoxelContainer::readPoints(ContainerPoints& points) const
{
    if (ScanFileReader(m_scan->getFileName()).readContainer(m_entry, points) && applyTempClassifications(points))
        return true;
    // The second step can fail after the records have arrived. Without the clearing, the caller
    // would hold points with outdated classes.
    points.clear();
    return false;
}

bool VoxelContainer::applyTempClassifications(ContainerPoints& points) const
{
    const NBEngineState& state = m_scan->getEngineState();
    const auto choice =
        state.getPointCloudProject()->getTempClassificationWorkflowController().choose(m_tempClassificationVersions);
    if (!choice)
        return true;

    const auto info = TempClassificationWorkflowController::readTempClassificationInfoFromVersionAndOffset(
        state.getProjectFile(), m_scan->getFileName(), choice->version, choice->offset);
    if (!info)
        return false;
    // Change i belongs to record i, so the records must still be in the order in which the file
    // gave them.
    for (std::size_t i = 0; i < std::min(info->size(), points.records.size()); ++i)
        points.records[i].setLidarClassification(choice->undo ? (*info)[i].before : (*info)[i].after);
    return true;
}

} // namespace Varnholt::Stratavox
