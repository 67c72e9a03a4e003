/*
 * Turns a project's scans into a repository of shots in a single group, and supplies the transform
 * that brings those shots into geo-referenced global coordinates. Whether a scan's grid file is
 * present decides both the class of its shot and the list that the shot goes into. Neither
 * function changes the project.
 */
#include <sample/Repository.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/foundation/text/Utf8.h>

#include <stdexcept>

namespace Varnholt::Stratavox::Sample {

NBDataRepository repositoryOf(const NBEngineState& project)
{
    NBDataRepository repository;
    const auto group = std::make_shared<NBLaserGroup>();
    for (const VoxelTreeRunTime* scan : project.getPointCloudProject()->getAllScans()) {
        const std::wstring name =
            scan->getNodeName().empty() ? Filesystem::basename(scan->getFileName()) : scan->getNodeName();
        // Only a grid that the system calls missing makes a scan unstructured.
        const Filesystem::Presence grid = Filesystem::presence(scan->getNbcFileName());
        // An unclear answer must not pass for a missing file, or a structured scan would quietly
        // be listed as a plain one.
        if (grid.unknown())
            throw std::runtime_error(wideToUtf8(scan->getNbcFileName()) + ": cannot be examined: " + grid.cause());
        const bool structured = grid.present();
        const auto shot = structured ? std::make_shared<NBLaserShot>(name, scan->getId(), scan->getNbcFileName())
                                     : std::make_shared<NBShot>(name, scan->getId());
        shot->setHasRGB(scan->hasRGB());
        shot->setHasIntensity(scan->hasIntensity());
        // The group holds the pose under the shot's identifier; the shot itself is not given one
        // here.
        group->addShot(shot->getShotId(), scan->getLocalTransform());
        repository.addShot(shot, structured ? NBDataRepository::kStructuredShots : NBDataRepository::kPlainShots);
    }
    // A project without scans still gets its group, an empty one.
    repository.addGroup(group);
    return repository;
}

NBTransform worldToGeoGlobal(const NBEngineState& project)
{
    const NBWorldCoordInfo& frames = project.getPointCloudProject()->getWorldCoordInfo();
    // The order of the factors matters: swapped, the geo reference would itself be turned by any
    // rotation in the world-to-global transform.
    return NBTransform::fromTranslation(frames.getGeoReference()) * frames.getWorldToGlobalTransform();
}

} // namespace Varnholt::Stratavox::Sample
