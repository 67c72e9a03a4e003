/*
 * Keeps a project's scans placed in shared frames and, for lidar scans, reprojected into one
 * coordinate system. prepareReprojection() fills a map with one reprojection per source system,
 * and place() then hands a scan its entry and the current world-to-global transform. So preparing
 * has to come before placing, and a change to the frames or the target ends in update(), which
 * places every scan again. Scans hold plain pointers into the map, which therefore has to outlive
 * them or be replaced together with a new placing.
 */
#include <nbexport/engine/scan/PointCloudProject.h>

#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/text/Strings.h>

namespace Varnholt::Stratavox {
namespace {

/// A local system, which has no name, is taken to agree with every other.
bool differ(const std::wstring& system, const std::wstring& other)
{
    // Names are compared without regard to case, and nothing is reprojected where either name is
    // empty.
    return !system.empty() && !other.empty() && !equalsIgnoreCase(system, other);
}

template <class Scan>
std::vector<Scan*> pointersTo(const std::vector<std::unique_ptr<VoxelTreeRunTime>>& scans)
{
    std::vector<Scan*> pointers;
    pointers.reserve(scans.size());
    for (const auto& scan : scans)
        pointers.push_back(scan.get());
    return pointers;
}

} // namespace

// Defined here, where the scan and reprojection types are complete; the header only declares them,
// and unique_ptr needs the full type to delete its object.
PointCloudProject::PointCloudProject() = default;

PointCloudProject::~PointCloudProject() = default;

VoxelTreeRunTime* PointCloudProject::addScan(std::unique_ptr<VoxelTreeRunTime> scan)
{
    if (m_scansById.contains(scan->getId())) {
        logFileProblem(scan->getFileName(), "the project already holds a scan with this id");
        return nullptr;
    }
    // Done before anything in the project's own systems or lists changes, so a refused scan is not
    // added and does not set the original system.
    if (!prepareReprojection(*scan, getProjectCurrentCoordinateSystem(), m_reprojections))
        return nullptr;
    // The first scan with a named system decides the original one. A target may have been set
    // before that, in which case the reprojection of world positions can only be made now.
    if (m_originalSystem.empty() && !scan->getCoordinateSystem().empty()) {
        m_originalSystem = scan->getCoordinateSystem();
        if (differ(m_originalSystem, m_targetSystem))
            m_worldReprojection = NBSpatialReference::create(m_originalSystem, m_targetSystem);
    }

    place(*scan);
    // The vector may move its unique_ptrs as it grows, but the scans themselves stay put, so the
    // pointers in m_scansById remain valid. `scan` is empty from here on.
    VoxelTreeRunTime* added = m_scans.emplace_back(std::move(scan)).get();
    m_scansById.emplace(added->getId(), added);
    m_dirty = true;
    return added;
}

void PointCloudProject::unloadProject()
{
    // Pointers go before what they point to: the id map before the scans, and the scans before the
    // reprojections they refer to.
    m_scansById.clear();
    m_scans.clear();
    m_reprojections.clear();
    m_worldReprojection.reset();
    m_originalSystem.clear();
    m_targetSystem.clear();
    m_tempClassifications = {};
    m_dirty = false;
}

VoxelTreeRunTime* PointCloudProject::getScanById(const std::wstring& id)
{
    const auto found = m_scansById.find(id);
    return found != m_scansById.end() ? found->second : nullptr;
}

const VoxelTreeRunTime* PointCloudProject::getScanById(const std::wstring& id) const
{
    // The cast is harmless to a const project, as the other overload only looks the id up.
    return const_cast<PointCloudProject*>(this)->getScanById(id);
}

std::vector<VoxelTreeRunTime*> PointCloudProject::getAllScans()
{
    return pointersTo<VoxelTreeRunTime>(m_scans);
}

std::vector<const VoxelTreeRunTime*> PointCloudProject::getAllScans() const
{
    return pointersTo<const VoxelTreeRunTime>(m_scans);
}

NBBox PointCloudProject::getFullBoundingBox() const
{
    NBBox bounds;
    for (const auto& scan : m_scans)
        bounds.updateBounds(scan->getTransformedBounds());
    return bounds;
}

void PointCloudProject::update()
{
    for (const auto& scan : m_scans)
        place(*scan);
}

void PointCloudProject::setGeoReference(const NBVector3d& geoReference)
{
    // The frames change first, because place() takes the transform from them as they are at that
    // moment.
    m_frames.setGeoReference(geoReference);
    m_dirty = true;
    update();
}

void PointCloudProject::setToGlobalFromWorldTransform(const NBTransform& transform)
{
    m_frames.setToGlobalFromWorld(transform);
    m_dirty = true;
    update();
}

const std::wstring& PointCloudProject::getProjectCurrentCoordinateSystem() const
{
    return m_targetSystem.empty() ? m_originalSystem : m_targetSystem;
}

bool PointCloudProject::setTargetCoordinateSystem(const std::wstring& system)
{
    // Everything that can fail is built in local variables, so an early return leaves the project
    // as it was. With original A, scans in A and B and target C, this makes A to C for world
    // positions and A to C and B to C for lidar scans.
    std::unique_ptr<NBSpatialReference> worldReprojection;
    if (differ(m_originalSystem, system)) {
        worldReprojection = NBSpatialReference::create(m_originalSystem, system);
        if (!worldReprojection)
            return false;
    }
    Reprojections reprojections;
    for (const auto& scan : m_scans) {
        // An empty name means the original system, so with scans in A and B only B to A is made.
        if (!prepareReprojection(*scan, system.empty() ? m_originalSystem : system, reprojections))
            return false;
    }

    m_targetSystem = system;
    m_worldReprojection = std::move(worldReprojection);
    // Destroys the old reprojections while scans still point to them; update() below must follow
    // before any scan is used.
    m_reprojections = std::move(reprojections);
    m_dirty = true;
    update();
    return true;
}

bool PointCloudProject::prepareReprojection(const VoxelTreeRunTime& scan, const std::wstring& target,
                                            Reprojections& known) const
{
    const std::wstring& source = scan.getCoordinateSystem();
    if (!differ(source, target))
        return true;
    // A terrestrial scan is still accepted, merely logged and left without a reprojection, so true
    // does not mean that the map has an entry.
    if (!scan.isLidarData()) {
        logFileProblem(scan.getFileName(), "a terrestrial scan is not reprojected; it stays in its coordinate system");
        return true;
    }
    // The key is the name as spelled, so two spellings that differ only in case get an entry each.
    if (known.contains(source))
        return true;

    // Is given the address of m_frames, which stays valid because the project cannot be copied.
    std::unique_ptr<NBSpatialReference> reprojection = NBSpatialReference::create(source, target, &m_frames);
    if (!reprojection) {
        logFileProblem(scan.getFileName(), "the scan cannot be reprojected into the project's coordinate system");
        return false;
    }
    known.emplace(source, std::move(reprojection));
    return true;
}

void PointCloudProject::place(VoxelTreeRunTime& scan) const
{
    const auto found = m_reprojections.find(scan.getCoordinateSystem());
    // The lidar test is needed beside the lookup, as a terrestrial scan may share its source
    // system with a lidar scan that has an entry. Null also clears a pointer from an earlier
    // target.
    scan.m_geoTransformation = scan.isLidarData() && found != m_reprojections.end() ? found->second.get() : nullptr;
    scan.setAdditionalTransform(m_frames.getWorldToGlobalTransform());
}

} // namespace Varnholt::Stratavox
