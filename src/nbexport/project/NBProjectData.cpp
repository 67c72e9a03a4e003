/*
 * Fills a project from scan files, single nodes or a whole description, and empties it again.
 * `finishLoad` wraps `loadProject`, which unloads the old project, sets the units, creates the
 * nodes and only then records the path. That recorded path decides whether a later load of the
 * same file has anything to do, so each failure and each unload must leave it in step with the
 * contents.
 */
#include <nbexport/project/NBProjectData.h>

#include <nbexport/annotation/NBMarkup.h>
#include <nbexport/annotation/measurements/alMeasurement.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/NBFEPrimitive.h>
#include <nbexport/engine/scene/alLightBase.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/foundation/NBAnalytics.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/project/LoadResult.h>
#include <nbexport/project/ProjectDescription.h>
#include <nbexport/project/container/ProjectPaths.h>

#include <algorithm>
#include <new>

namespace Varnholt::Stratavox::Project {
namespace {

/// Moves the node into the list if it is of the list's kind.
template <typename Kind>
bool moveIfKind(std::unique_ptr<alSceneNode>& node, ProjectNodeList<Kind>& list)
{
    // The kind is tested before ownership moves, so a node that does not fit stays with the
    // caller, who can try the next list.
    if (dynamic_cast<Kind*>(node.get()) == nullptr)
        return false;
    // The new pointer owns the node before the list grows, so the node is freed if growing throws.
    list.push_back(std::unique_ptr<Kind>(dynamic_cast<Kind*>(node.release())));
    return true;
}

} // namespace

NBProjectData::NBProjectData()
{
    // The box that the base class gives up starts the list, which must never be empty.
    m_limitBoxes.emplace_back(releaseFirstLimitBox())->setNodeName(L"Default");
    setAxisNames(L"x", L"y", L"z");
    setActiveColorRamp(&m_defaultActiveRamp);
}

NBProjectData::~NBProjectData()
{
    // Not `unloadProject`: the defaults that it puts back would need memory, which a destructor must not ask for.
    getPointCloudProject()->unloadProject();
    // An exception that left the destructor would end the process.
    try {
        NBAnalytics::getAnalyticsSingleton()->trackProjectClose();
    } catch (const std::bad_alloc&) {
        // A close that cannot be told for want of memory is only not told.
    }
}

VoxelTreeRunTime* NBProjectData::addScan(const std::wstring& path, NBCode& code, bool useFileHeaderTransform)
{
    // A file that cannot be examined is no missing file: its load tells why it cannot be read.
    if (Filesystem::presence(path).missing() || Filesystem::lowercaseExtension(path) != L".nbs")
        return nullptr;

    // Loaded outside the project, so a scan that fails to load is destroyed on return and leaves
    // the project as it was.
    auto loaded = std::make_unique<VoxelTreeRunTime>(this);
    loaded->setUseFileHeaderTransform(useFileHeaderTransform);
    code = loaded->loadFromMedium(path);
    // If the project refuses a scan that loaded, `code` still tells of success, so a caller must
    // test the pointer as well.
    VoxelTreeRunTime* scan = isLoaded(code) ? getPointCloudProject()->addScan(std::move(loaded)) : nullptr;
    if (scan == nullptr)
        return nullptr;

    m_fullBounds.updateBounds(scan->getBoundingBox());
    m_transformedBounds.updateBounds(scan->getTransformedBounds());
    fitCameraClipPlanes();
    openFileStream(scan->getId(), path);
    return scan;
}

NBCode NBProjectData::loadProject(const ProjectDescription& description)
{
    if (!isProjectPath(description.path))
        return NBCode::WrongFileType;
    if (const Filesystem::Presence found = Filesystem::presence(description.path); !found.present()) {
        if (found.missing())
            return NBCode::FileNotFound;
        logFileProblem(description.path, "cannot be examined: " + found.cause());
        return NBCode::Failure;
    }
    if (description.path == getProjectFile())
        return NBCode::Success;

    // The checks above return before this point, so a wrong, missing or unreadable path leaves the
    // loaded project untouched.
    unloadProject();
    NBUnitService::setUnitType(description.settings.unitType);
    NBUnitService::setUnitPrecision(description.settings.unitPrecision);
    NBUnitService::setUnitAdapted(description.settings.unitAdapted);
    const NBCode code = createNodes(description);
    // The unload has cleared the project file and it is not set here, so another attempt at the
    // same path loads afresh instead of answering `Success`.
    if (!isUsable(code))
        return code;

    setProjectFile(description.path);
    m_keptDescription = std::make_unique<ProjectDescription>(this, std::wstring());
    m_keptDescription->copyFrom(description);
    updateColorRampRange();
    applyColorRamp(description);
    getPointCloudProject()->setIsProjectDirty(false);
    trackLoad();
    return code;
}

NBCode NBProjectData::finishLoad(const ProjectDescription& description, NBCode readCode)
{
    // `loadProject` takes the file for loaded, and would call the remains of the failed attempt a success.
    if (m_incomplete && isLoaded(readCode) && description.path == getProjectFile())
        unloadProject();

    // Must come before `loadProject`, whose `trackLoad` reports this name.
    setApplicationName(description.settings.applicationName);
    // The load runs even after a failed read, so whatever was read of the description is still
    // used; `worseOf` then keeps the failure in the answer.
    const NBCode code = worseOf(readCode, loadProject(description));
    // With one scan missing, `loadProject` answers `FileNotFound` but records the path, so the
    // project counts as incomplete. The next load of that file unloads it first, provided the file
    // was read without failure.
    if (description.path == getProjectFile())
        m_incomplete = !isLoaded(code);
    return code;
}

void NBProjectData::trackLoad() const
{
    const PointCloudProject& scans = *getPointCloudProject();
    const alPointSelectionManager& selections = *getPointSelectionManager();
    std::uint64_t pointCount = 0;
    for (const VoxelTreeRunTime* scan : scans.getAllScans())
        pointCount += scan->getTotalAmountOfPoints();
    NBAnalytics::getAnalyticsSingleton()->trackProjectLoad(
        m_projectId.getWString(), scans.getFullBoundingBox(), pointCount, static_cast<int>(scans.getScanCount()),
        selections.getPointRegionManager()->getNumUserRegions(),
        selections.getPointClassificationManager()->getClassificationCount(), m_applicationName);
}

// The application name is left alone: `finishLoad` sets it before `loadProject` comes through
// here.
bool NBProjectData::unloadProject()
{
    clearContents();
    forgetProjectFile();
    resetSettings();
    NBAnalytics::getAnalyticsSingleton()->trackProjectClose();
    return true;
}

void NBProjectData::clearContents()
{
    getPointCloudProject()->unloadProject();
    getPointSelectionManager()->clearAllSelectionsAndLayers();
    getPointSelectionManager()->getPointClipManager()->popAllClipNodes();
    m_limitBoxes.clear();
    // Clearing the list destroyed the boxes in it, the active one included, so a new box takes
    // that place at once.
    setActiveLimitBox(m_limitBoxes.emplace_back(std::make_unique<alLimitBox>()).get());
    m_measurements.clear();
    m_markups.clear();
    m_attachedProjects.clear();
    m_lights.clear();
    m_otherNodes.clear();
    m_primitives.clear();
    m_groupTree.clear();
    m_viewStateManager.clearViewStates();
    m_constructionGrid.reset();
    m_fullBounds.clear();
    m_transformedBounds.clear();
    resetColorRamps();
}

void NBProjectData::forgetProjectFile()
{
    // Needs the project file, so it runs before the path is cleared. Only the first match goes:
    // with folders A, B, A and a project in A, B and the second A remain.
    if (!getProjectFile().empty()) {
        const auto folder =
            std::find(m_searchPaths.begin(), m_searchPaths.end(), Filesystem::parentPath(getProjectFile()));
        if (folder != m_searchPaths.end())
            m_searchPaths.erase(folder);
    }
    setProjectFile({});
    m_keptDescription.reset();
    m_incomplete = false;
    m_projectId = NBUUID();
    m_previewImageSize = 0;
}

// Runs after `clearContents`, when the new limit box is the only project node left for the frame
// setters to act on.
void NBProjectData::resetSettings()
{
    m_gridOrigin = {};
    m_geoReferenced = false;
    setAxisNames(L"x", L"y", L"z");
    setGeoReference({});
    setToGlobalFromWorld({});
    setCustomViewportColor(ViewportColor::getDefaultCustom());
}

void NBProjectData::addNode(std::unique_ptr<alSceneNode> node)
{
    // The node must not be null, as it is asked for its class name here.
    NBLog::getLogFile()->addMessage(L"Adding Node: " + node->getNodeClassName(), true);
    // The first list that fits takes the node and ends the chain, so the order decides for a node
    // of several kinds. When none fits, `node` still owns it and it goes to the other nodes.
    if (!moveIfKind(node, m_primitives) && !moveIfKind(node, m_measurements) && !moveIfKind(node, m_lights) &&
        !moveIfKind(node, m_limitBoxes))
        m_otherNodes.push_back(std::move(node));
    updateBounds();
}

} // namespace Varnholt::Stratavox::Project
