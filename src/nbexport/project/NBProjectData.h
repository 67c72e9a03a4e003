#pragma once

#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/CameraNode.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/engine/scene/alColorRamp.h>
#include <nbexport/engine/scene/alConstructionGrid.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/foundation/geometry/NBBox.h>
#include <nbexport/project/GroupTree.h>
#include <nbexport/project/NavigatorTree.h>
#include <nbexport/project/ProjectSettings.h>
#include <nbexport/project/views/ViewStateManager.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {
class alLightBase;
class alSceneNode;
class NBFEPrimitive;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

class alMeasurement;
class AttachedProject;
class NBMarkup;
class ProjectDescription;

template <typename Node>
using ProjectNodeList = std::vector<std::unique_ptr<Node>>;

/// A project in memory: the engine state that exports read, and all else that a project file describes.
/// `ProjectDescription` shows how to open one. It is changed by one thread at a time, and not during an export.
class NBProjectData : public NBEngineState
{
public:
    NBProjectData();
    ~NBProjectData() override;

    // Filling and emptying

    /// Adds one scan file (.nbs) and sets `code` to the result of loading it. Null when the scan does not load or the
    /// project refuses it; null, with `code` untouched, for a missing file or another extension. The scan that it
    /// answers belongs to the project. With `useFileHeaderTransform` it is placed by the pose in its header.
    VoxelTreeRunTime* addScan(const std::wstring& path, NBCode& code, bool useFileHeaderTransform);
    /// Replaces the project by the described one, unless that is loaded already, and sets the process-wide units.
    /// `FileNotFound` also stands for a scan that does not load; the project is then loaded without it.
    NBCode loadProject(const ProjectDescription& description);
    /// The step of `loadProject` that makes scans, nodes, views and annotations and applies the settings. It expects
    /// the state that `unloadProject` leaves, takes every step whatever the earlier ones answered, and gives the worst.
    NBCode createNodes(const ProjectDescription& description);
    /// The step of `createNodes` that adds the annotations. The frames and the coordinate system must be set already:
    /// a snapped distance takes its direction from them only once.
    void createAnnotations(const ProjectDescription& description);
    /// Always true.
    bool unloadProject();
    /// Files the node under its kind.
    void addNode(std::unique_ptr<alSceneNode> node);

    // Frames: everything in the project follows

    void setGeoReference(const NBVector3d& geoReference);
    void setToGlobalFromWorld(const NBTransform& transform);
    bool isGeoReferenced() const { return m_geoReferenced; }
    const NBVector3d& getLastActiveGeoReference() const { return m_lastActiveGeoReference; }
    const NBVector3d& getGridOrigin() const { return m_gridOrigin; }

    void updateBounds();
    /// Around the scans, before reprojection, and the other nodes; in the global frame.
    const NBBox& getFullBounds() const { return m_fullBounds; }
    /// Around the scans after reprojection.
    const NBBox& getTransformedBounds() const { return m_transformedBounds; }

    // Contents

    const NBUUID& getProjectId() const { return m_projectId; }
    /// The program that first saved the project.
    const NBString& getApplicationName() const { return m_applicationName; }
    void setApplicationName(const NBString& name) { m_applicationName = name; }
    /// What `ProjectDescription::copyFrom` keeps of the loaded project; null without one.
    const ProjectDescription* getKeptDescription() const { return m_keptDescription.get(); }
    /// More folders in which the engine looks for the scans of a description.
    std::vector<std::wstring>& getSearchPaths() { return m_searchPaths; }

    /// Never empty; the active limit box is one of them.
    const ProjectNodeList<alLimitBox>& getLimitBoxes() const { return m_limitBoxes; }
    const ProjectNodeList<alLightBase>& getLights() const { return m_lights; }
    const ProjectNodeList<NBFEPrimitive>& getPrimitives() const { return m_primitives; }
    const ProjectNodeList<alSceneNode>& getOtherNodes() const { return m_otherNodes; }
    /// The host's own nodes. They outlast `unloadProject`, and follow no frame.
    ProjectNodeList<alSceneNode>& getHostNodes() { return m_hostNodes; }
    /// Notes and labels too.
    const ProjectNodeList<alMeasurement>& getMeasurements() const { return m_measurements; }
    const ProjectNodeList<NBMarkup>& getMarkups() const { return m_markups; }
    const std::vector<std::shared_ptr<AttachedProject>>& getAttachedProjects() const { return m_attachedProjects; }
    const std::vector<AssetRecord>& getAssets() const { return m_assets; }

    ViewStateManager& getViewStateManager() { return m_viewStateManager; }
    const ViewStateManager& getViewStateManager() const { return m_viewStateManager; }
    /// Of the latest project that had a navigator; null before that.
    const NavigatorTree* getNavigatorTree() const { return m_navigatorTree.get(); }
    GroupTree& getGroupTree() { return m_groupTree; }

    // Display

    /// Makes the description's ramp the active one, if the description has a colour display mode.
    void applyColorRamp(const ProjectDescription& description);
    /// Gives the ramps the heights of the active limit box, in whole metres of the geo-global frame.
    void updateColorRampRange();
    void resetColorRamps();
    /// One for each name that `applyColorRamp` has met; the default ramp is not among them.
    const ProjectNodeList<alColorRamp>& getColorRamps() const { return m_colorRamps; }
    /// Moves an orbit camera's far plane out far enough for the scans.
    void fitCameraClipPlanes();
    /// A closed line in screen space, at right angles to `axis`. Needs the hardware renderer, with a pass open.
    void drawCircle(const NBVector3f& axis, const NBVector3f& center, float radius, const NBVector4f& color,
                    float width) const;

    void setAxisNames(const std::wstring& x, const std::wstring& y, const std::wstring& z);
    const AxisNames& getAxisNames() const { return m_axisNames; }
    /// Each name as " x: ".
    const AxisNames& getAxisLabels() const { return m_axisLabels; }

    bool getShowMeasurements() const { return m_showMeasurements; }
    bool getShowNotes() const { return m_showNotes; }
    bool getShowTags() const { return m_showTags; }
    bool getShowMirrorBall() const { return m_showMirrorBall; }
    std::uint32_t getPreviewImageSize() const { return m_previewImageSize; }
    alConstructionGrid& getConstructionGrid() { return m_constructionGrid; }

    /// The viewport camera of the latest project that had both navigation cameras; null before that.
    const CameraNode* getCameraNode() const { return m_cameraNode ? &*m_cameraNode : nullptr; }
    const TarvixCameraRecord& getTarvixCamera() const { return m_tarvixCamera; }
    const TarvixHomeCameraRecord& getTarvixHomeCamera() const { return m_tarvixHomeCamera; }
    /// Whether the loaded project gave both navigation cameras, and its viewport camera was applied.
    bool isTarvixCameraValid() const { return m_tarvixCameraValid; }

private:
    friend class ProjectDescription;

    /// The last step of `ProjectDescription::load`, whose reading of the file answered `readCode`.
    NBCode finishLoad(const ProjectDescription& description, NBCode readCode);

    // In NodeCreation.cpp
    void createMeshes(const ProjectDescription& description);
    NBCode createScans(const ProjectDescription& description);
    void applyCameras(const ProjectDescription& description);
    void createLimitBoxes(const ProjectDescription& description);
    void createViews(const ProjectDescription& description);
    void createNavigator(const ProjectDescription& description);
    void applySettings(const ProjectSettings& settings);
    NBCode applyTargetCoordinateSystem(const ProjectDescription& description);

    // In ProjectFrames.cpp
    void frameChanged();

    void clearContents();
    void forgetProjectFile();
    void resetSettings();
    void trackLoad() const;

    ProjectNodeList<alLimitBox> m_limitBoxes;
    ProjectNodeList<alLightBase> m_lights;
    ProjectNodeList<NBFEPrimitive> m_primitives;
    ProjectNodeList<alSceneNode> m_otherNodes;
    ProjectNodeList<alSceneNode> m_hostNodes;
    ProjectNodeList<alMeasurement> m_measurements;
    ProjectNodeList<NBMarkup> m_markups;
    std::vector<std::shared_ptr<AttachedProject>> m_attachedProjects;
    ProjectNodeList<alColorRamp> m_colorRamps;
    alColorRamp m_defaultActiveRamp{L"DefaultActiveRamp"};
    alConstructionGrid m_constructionGrid;
    std::vector<AssetRecord> m_assets;
    ViewStateManager m_viewStateManager;
    std::unique_ptr<NavigatorTree> m_navigatorTree;
    GroupTree m_groupTree;

    NBUUID m_projectId;
    NBString m_applicationName = ProjectSettings::kUnknownApplication;
    std::unique_ptr<ProjectDescription> m_keptDescription;
    bool m_incomplete = false; ///< The loaded file did not load as a whole.
    std::vector<std::wstring> m_searchPaths;

    NBBox m_fullBounds;
    NBBox m_transformedBounds;
    NBVector3d m_gridOrigin;
    NBVector3d m_lastActiveGeoReference;
    bool m_geoReferenced = false;

    AxisNames m_axisNames;
    AxisNames m_axisLabels;
    bool m_showMeasurements = true;
    bool m_showNotes = true;
    bool m_showTags = true;
    bool m_showMirrorBall = true;
    std::uint32_t m_previewImageSize = 0;

    std::optional<CameraNode> m_cameraNode;
    TarvixCameraRecord m_tarvixCamera;
    TarvixHomeCameraRecord m_tarvixHomeCamera;
    bool m_tarvixCameraValid = false;
};

} // namespace Varnholt::Stratavox::Project
