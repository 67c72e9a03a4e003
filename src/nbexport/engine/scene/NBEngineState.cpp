/*
 * Ties the project, its point selections and the active limit box together, and answers most
 * questions by forwarding them. Frame queries go through getWorldCoordInfo to the project, so this
 * class holds no second copy of the frames. The constructor can activate the first limit box only
 * once the project exists, because activation makes the box follow that project.
 */
#include <nbexport/engine/scene/NBEngineState.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>

namespace Varnholt::Stratavox {

NBEngineState::NBEngineState()
    : m_project(std::make_unique<PointCloudProject>()),
      m_selections(std::make_unique<alPointSelectionManager>()),
      m_firstLimitBox(std::make_unique<alLimitBox>())
{
    setActiveLimitBox(m_firstLimitBox.get());
}

NBEngineState::~NBEngineState() = default;

const NBPointCloudFilterOptions& NBEngineState::getPointCloudFilterOptions() const
{
    return m_selections->getPointClipManager()->getPointCloudFilterOptions();
}

void NBEngineState::setActiveLimitBox(alLimitBox* box)
{
    m_activeLimitBox = box;
    // The box keeps a pointer to the project and recomputes its bounds at once, so `box` must not
    // be null.
    box->follow(*m_project);
}

std::unique_ptr<alLimitBox> NBEngineState::releaseFirstLimitBox()
{
    // m_activeLimitBox still points at the box, so the caller must keep it alive while active. A
    // second call returns null.
    return std::move(m_firstLimitBox);
}

bool NBEngineState::openFileStream(const std::wstring& scanId, const std::wstring& path)
{
    VoxelTreeRunTime* scan = m_project->getScanById(scanId);
    // On failure the scan keeps its previous file name.
    if (scan == nullptr || !isLoaded(VoxelTreeRunTime::checkFileFormat(path)))
        return false;
    scan->setFileName(path);
    return true;
}

const NBWorldCoordInfo& NBEngineState::getWorldCoordInfo() const
{
    return m_project->getWorldCoordInfo();
}

const NBVector3d& NBEngineState::getGeoReference() const
{
    return getWorldCoordInfo().getGeoReference();
}

const NBTransform& NBEngineState::getToWorldFromGlobalTransform() const
{
    return getWorldCoordInfo().getToWorldFromGlobal();
}

NBVector3d NBEngineState::worldToGlobal(const NBVector3d& world) const
{
    return getWorldCoordInfo().worldToGlobal(world);
}

NBVector3d NBEngineState::globalToWorld(const NBVector3d& global) const
{
    return getWorldCoordInfo().globalToWorld(global);
}

NBVector3d NBEngineState::globalToGeoGlobal(const NBVector3d& global) const
{
    return getWorldCoordInfo().globalToGeoGlobal(global);
}

NBVector3d NBEngineState::worldDirection2GlobalDirection(const NBVector3d& direction) const
{
    // A direction has no position, so the geo reference plays no part.
    return getWorldCoordInfo().getToGlobalFromWorld().rotateOnly(direction);
}

const std::wstring& NBEngineState::getProjectCurrentCoordinateSystem() const
{
    return m_project->getProjectCurrentCoordinateSystem();
}

const NBSpatialReference* NBEngineState::getGeoTransformation() const
{
    return m_project->getGeoTransformation();
}

} // namespace Varnholt::Stratavox
