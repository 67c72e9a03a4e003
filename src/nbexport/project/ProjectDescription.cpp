/*
 * Reads an opened project container into plain records and hands them to the owning NBProjectData,
 * which builds the engine state from them. Settings come first, then the sections that decide what
 * is shown, then views and scans. Bad frames or unreadable segments abandon the load, whereas
 * other damaged sections are left out or only worsen the result code. The records are copies,
 * because the XML document is gone once the container is closed, which happens before the owner
 * takes over.
 */
#include <nbexport/project/ProjectDescription.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/geometry/SafeRange.h>
#include <nbexport/project/LoadResult.h>
#include <nbexport/project/NBProjectData.h>
#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/container/ProjectPaths.h>
#include <nbexport/project/readers/ProjectCamera.h>
#include <nbexport/project/readers/ProjectLimitBoxes.h>
#include <nbexport/project/readers/ProjectMeasurements.h>
#include <nbexport/project/readers/ProjectProjectNavigator.h>
#include <nbexport/project/readers/ProjectSegments.h>
#include <nbexport/project/readers/ProjectViewStates.h>
#include <nbexport/project/readers/ProjectVoxelTreeNodes.h>
#include <nbexport/project/readers/RootSettings.h>
#include <nbexport/projectfile/elements/CnbpDocument.h>

#include <algorithm>
#include <unordered_set>

namespace Varnholt::Stratavox::Project {
namespace {

/// A singular matrix would flatten the scans, and leaves no way back to the world coordinates that are saved.
bool hasUsableFrames(const ProjectSettings& settings)
{
    // The inverse is checked as well, since a matrix with moderate values can be so close to
    // singular that its inverse leaves the range.
    return inSafeRange(settings.geoReference) && inSafeRange(settings.projectTransform) &&
           inSafeRange(settings.projectTransform.getInverse());
}

} // namespace

// The project's own folder goes ahead of the support folder in the search order. The body uses
// `path` because `projectPath` has been moved from. The camera name stands unless a viewport is
// read from the file.
ProjectDescription::ProjectDescription(NBProjectData* owner, std::wstring projectPath)
    : path(std::move(projectPath)), m_owner(owner)
{
    addSearchPath(Filesystem::parentPath(path));
    addSearchPath(supportFolderOf(path));
    activeViewport.camera.nodeName = L"Default";
}

// Returns false only for an empty folder; one already listed gives true and keeps its place. The
// comparison is exact, so two spellings of one folder count as two.
bool ProjectDescription::addSearchPath(const std::wstring& folder)
{
    if (folder.empty())
        return false;
    if (std::find(searchPaths.begin(), searchPaths.end(), folder) == searchPaths.end())
        searchPaths.push_back(folder);
    return true;
}

// Works once: later calls return the first result, even a failure. Both members are set before the
// work starts, so a call made while loading is under way returns `Failure` instead of starting
// over.
NBCode ProjectDescription::load(NBProjectIO& container)
{
    if (m_loaded)
        return m_resultCode;
    m_loaded = true;
    m_resultCode = NBCode::Failure;
    if (m_owner == nullptr)
        return m_resultCode;

    const NBCode readCode = read(container);
    // Nothing read may still point into the document here; `finishLoad` works from the records
    // alone.
    container.close();
    m_resultCode = m_owner->finishLoad(*this, readCode);
    return m_resultCode;
}

NBCode ProjectDescription::read(NBProjectIO& container)
{
    // The tests depend on their order: the temporary folder has a path only once `openRoot` has
    // opened the container. A truncated document still delivers its scans, but the result is then
    // at best as good as `Failure`.
    const CnbpVarnholt* root = openRoot(container);
    if (root == nullptr || !readSettings(*root, container.getTempFolder()) || !readSections(*root)) {
        // Without its frames, deletions and clips a project would show points out of place, or meant to be gone.
        scanNodes.clear();
        return NBCode::Failure;
    }
    const NBCode viewCode = readViews(*root);
    return worseOf(readScanNodes(container), container.isDocumentTruncated() ? NBCode::Failure : viewCode);
}

// The returned pointer belongs to the container's document and is valid until the container is
// closed. Calling this again while it is open is harmless, as `open` then reports success.
const CnbpVarnholt* ProjectDescription::openRoot(NBProjectIO& container) const
{
    if (container.open() != NBCode::Success)
        return nullptr;
    const CnbpVarnholt* root = container.getDocument()->getVarnholt();
    if (root == nullptr)
        logFileProblem(path, "the XML document describes no project");
    return root;
}

bool ProjectDescription::readSettings(const CnbpVarnholt& root, const std::wstring& extractedFolder)
{
    ProjectSettings rootSettings = readRootSettings(root);
    if (!hasUsableFrames(rootSettings)) {
        logFileProblem(path, "the geo reference or the global transformation is out of range or singular");
        return false;
    }
    // Assigned only after the check, so rejected frames leave the previous settings untouched. The
    // preview image needs the new settings, because they limit its size.
    settings = std::move(rootSettings);
    readPreviewImage(extractedFolder);
    return true;
}

NBCode ProjectDescription::readScanNodes(NBProjectIO& container)
{
    // The code is remembered, failures included, so a second call neither reads the list again nor
    // appends the scans twice.
    if (!m_scanNodesCode) {
        const CnbpVarnholt* root = openRoot(container);
        m_scanNodesCode = root != nullptr ? readScanList(*root) : NBCode::Failure;
    }
    return *m_scanNodesCode;
}

NBCode ProjectDescription::readScanList(const CnbpVarnholt& root)
{
    ProjectVoxelTreeNodes reader(searchPaths, Filesystem::parentPath(path));
    const NBCode code = reader.load(root.getVoxelTreeNodes());
    // A code can be usable without being `Success`; the scans are then taken and the code is
    // passed on.
    if (!isUsable(code)) {
        logFileProblem(path, "the project's list of scans cannot be loaded");
        return code;
    }

    // The first scan with a given id wins, and file order is kept. A scan without an id is known
    // by its path: ids "a", "a" and an empty id with path "b" leave two scans, "a" and "b".
    std::unordered_set<std::wstring> taken;
    for (const ProjectVoxelTree& tree : reader.getTrees()) {
        const VoxelTreeNode& scan = tree.getNode();
        if (taken.insert(scan.id.empty() ? scan.path : scan.id).second)
            scanNodes.push_back(scan);
    }
    return code;
}

/// Fails only when a selection or a clip cannot be evaluated.
bool ProjectDescription::readSections(const CnbpVarnholt& root)
{
    // A viewport or measurements that cannot be read leave the defaults and do not count as a
    // failure.
    if (ProjectActiveViewport reader; reader.load(root.getActiveViewport()) == NBCode::Success)
        activeViewport = reader.getNode();
    if (ProjectMeasurements reader(m_owner); reader.load(root.getMeasurements()) == NBCode::Success)
        measurementRecords = reader.getRecords();
    readLimitBoxes(root);
    if (readSegments(root) != NBCode::Success) {
        logFileProblem(path, "what the project hides cannot be read, so its scans are not loaded");
        return false;
    }
    return true;
}

NBCode ProjectDescription::readSegments(const CnbpVarnholt& root)
{
    // A project without a segment list hides nothing by it, which is no error. A list that is
    // present but unreadable is one, and makes `read` give up the scans.
    if (root.getPointCloudSegmentList() == nullptr)
        return NBCode::Success;
    ProjectSegments reader;
    const NBCode code = reader.load(root.getPointCloudSegmentList());
    if (code == NBCode::Success)
        segments = reader.getSegments();
    else
        logFileProblem(path, reader.getProblem());
    return code;
}

// All or nothing: boxes are taken over only when the whole list loads. A missing list is not
// logged.
void ProjectDescription::readLimitBoxes(const CnbpVarnholt& root)
{
    if (ProjectLimitBoxes reader; reader.load(root.getLimitBoxes()) == NBCode::Success) {
        for (const ProjectLimitBox& box : reader.getBoxes())
            limitBoxNodes.push_back(box.getNode());
    } else if (root.getLimitBoxes() != nullptr) {
        logFileProblem(path, "a limit box is malformed, so none of the limit boxes is used");
    }
}

/// Losing the views is a failure, because a host that saved the project would drop them for good.
NBCode ProjectDescription::readViews(const CnbpVarnholt& root)
{
    // The navigator and the 2.5D views are optional and dropped without a log line. They are
    // stored before the 3D views are tried, so they remain when those fail.
    if (ProjectProjectNavigator reader; reader.load(root.getProjectNavigator()) == NBCode::Success)
        navigator = reader.getNavigator();
    if (ProjectViewStates25D reader; reader.load(root.getViewStates25D()) == NBCode::Success) {
        for (const ProjectViewState25D& view : reader.getStates())
            viewState25DRecords.push_back(view.getRecord());
    }

    ProjectViewStates reader;
    if (root.getViewStates() != nullptr && reader.load(root.getViewStates()) != NBCode::Success) {
        logFileProblem(path, "a clip of a saved view cannot be evaluated, so none of the 3D views is loaded");
        return NBCode::Failure;
    }
    for (const ProjectViewState& view : reader.getStates())
        viewStateRecords.push_back(view.getRecord());
    return NBCode::Success;
}

void ProjectDescription::readPreviewImage(const std::wstring& folder)
{
    NBMemoryMapFile file(firstFileWithExtension(folder, L".jpg").value_or(std::wstring()));
    if (file.getPath().empty())
        return;
    file.createFileHandleOnlyRead();
    // The size in the settings is an upper limit: with 5000 there and a file of 3200 bytes, 3200
    // are read; with 2000, only the first 2000.
    previewImage.resize(std::min<std::uint64_t>(settings.previewImageSize, file.getFileSize()));
    if (!file.readFile(previewImage.data(), previewImage.size()))
        previewImage.clear();
    // Kept equal to what was really read, so it becomes 0 after a failed read.
    settings.previewImageSize = static_cast<std::uint32_t>(previewImage.size());
}

// The load flag and the remembered codes stay the target's own, so copying does not mark it as
// loaded.
void ProjectDescription::copyFrom(const ProjectDescription& source)
{
    m_owner = source.m_owner;
    path = source.path;
    searchPaths = source.searchPaths;
    scanNodes = source.scanNodes;
    meshNodes = source.meshNodes;
    activeViewport = source.activeViewport;
    extraCameraNodes = source.extraCameraNodes;
    segments = source.segments;
    measurementRecords = source.measurementRecords;
    limitBoxNodes = source.limitBoxNodes;
    navigator = source.navigator;
    previewImage = source.previewImage;

    // Settings are copied one by one, and those not named here keep the target's values. A new
    // setting has to be added here if copies need it.
    settings.unitType = source.settings.unitType;
    settings.unitPrecision = source.settings.unitPrecision;
    settings.previewImageSize = source.settings.previewImageSize;
    settings.geoReference = source.settings.geoReference;
    settings.targetCoordinateSystem = source.settings.targetCoordinateSystem;
    // A camera the source lacks does not erase the target's.
    if (source.settings.tarvixCamera)
        settings.tarvixCamera = source.settings.tarvixCamera;
    if (source.settings.tarvixHomeCamera)
        settings.tarvixHomeCamera = source.settings.tarvixHomeCamera;
}

} // namespace Varnholt::Stratavox::Project
