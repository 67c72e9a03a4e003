#pragma once

#include <nbexport/annotation/MeasurementRecords.h>
#include <nbexport/engine/scan/VoxelTreeNode.h>
#include <nbexport/engine/scene/CameraNode.h>
#include <nbexport/engine/scene/LimitBoxNode.h>
#include <nbexport/engine/scene/alMesh.h>
#include <nbexport/engine/selection/PointCloudSegmentsNode.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/ProjectSettings.h>
#include <nbexport/project/readers/NavigatorRecord.h>
#include <nbexport/project/readers/ViewStateRecords.h>

#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {
class CnbpVarnholt;
}

namespace Varnholt::Stratavox::Project {

class NBProjectData;
class NBProjectIO;

/// Everything one project file says, as plain records, before any of it reaches the engine. To open a project:
///
///     NBProjectData project;
///     NBProjectIO file(path);
///     const NBCode code = ProjectDescription(&project, path).load(file);
///
/// The document is parsed with Xerces, which the first load starts unless the host has. A host that uses Xerces
/// itself starts it before the library's first load, with its own memory manager and panic handler if it likes; the
/// library's parses then go through them. Those two must live until the process ends, since the library keeps its use
/// of Xerces until then: the host's own `Terminate` is then safe at any time, except at the same time as a load that
/// is the library's first, as Xerces' start and stop are not thread-safe. Started later, Xerces keeps the settings of
/// the library's first load.
class ProjectDescription
{
public:
    /// Reads nothing. `owner` must outlive `load`.
    ProjectDescription(NBProjectData* owner, std::wstring projectPath);
    ProjectDescription(const ProjectDescription&) = delete;
    ProjectDescription& operator=(const ProjectDescription&) = delete;

    /// Reads the file, closes the container and loads the records into the owner. A later call only repeats the answer.
    ///
    /// Unless `isLoaded` accepts the code, the owner holds only a part of the project, or nothing, and the log says
    /// why: `FileNotFound` for a missing project or scan, a scan file's own code, or `Failure`.
    ///
    /// Throws `std::bad_alloc` when memory runs out after the container has read the file (running out while it reads
    /// is a `Failure` that the log names): the owner then holds a part of the project, or nothing, a later call
    /// answers `Failure`, and the container may still be open, for its destructor to close.
    NBCode load(NBProjectIO& container);
    /// Only fills `scanNodes`, for a host that wants to see the scans before it loads them, and leaves the container
    /// open. The list is read once: a later call, and `load`, take the same scans and the same code.
    NBCode readScanNodes(NBProjectIO& container);

    /// Adds a folder in which `load` looks for scan files. False for an empty name.
    bool addSearchPath(const std::wstring& folder);
    /// Takes over what a project keeps of the description it was loaded from. The saved views and most settings are
    /// not among that: the project holds them itself.
    void copyFrom(const ProjectDescription& source);

    std::wstring path;
    std::vector<std::wstring> searchPaths; ///< At first the project's folder and its support folder.
    std::vector<VoxelTreeNode> scanNodes;  ///< One for each id.
    std::vector<MeshNode> meshNodes;       ///< The host's to fill: project files hold none.
    ActiveViewportNode activeViewport;
    std::vector<CameraNode> extraCameraNodes; ///< The host's too; the project only keeps them.
    PointCloudSegmentsNode segments;
    MeasurementRecords measurementRecords;
    std::vector<LimitBoxNode> limitBoxNodes;
    std::vector<ViewState3DRecord> viewStateRecords;
    std::vector<ViewState25DRecord> viewState25DRecords;
    NavigatorRecord navigator;
    ProjectSettings settings;
    std::vector<char> previewImage; ///< A JPEG file, or empty.

private:
    NBCode read(NBProjectIO& container);
    const CnbpVarnholt* openRoot(NBProjectIO& container) const;
    bool readSettings(const CnbpVarnholt& root, const std::wstring& extractedFolder);
    NBCode readScanList(const CnbpVarnholt& root);
    bool readSections(const CnbpVarnholt& root);
    NBCode readSegments(const CnbpVarnholt& root);
    void readLimitBoxes(const CnbpVarnholt& root);
    NBCode readViews(const CnbpVarnholt& root);
    void readPreviewImage(const std::wstring& folder);

    NBProjectData* m_owner;
    std::optional<NBCode> m_scanNodesCode; ///< Empty until the scans have been read.
    bool m_loaded = false;
    NBCode m_resultCode = NBCode::Success;
};

} // namespace Varnholt::Stratavox::Project
