// How an NBProjectData turns a description into engine state.

#include <nbexport/project/NBProjectData.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/geometry/Math.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/project/LoadResult.h>
#include <nbexport/project/ProjectDescription.h>
#include <nbexport/project/views/ViewState25D.h>
#include <nbexport/project/views/ViewState3D.h>

#include <algorithm>
#include <cmath>

namespace Varnholt::Stratavox::Project {
namespace {

// One NaN among the six values rejects the projection. Only NaN is tested, so zero or infinity
// passes.
bool hasUsableProjection(const TarvixHomeCameraRecord& home)
{
    const std::array values{home.leftFov,   home.rightFov,   home.topFov,
                            home.bottomFov, home.orthoWidth, home.orthoHeight};
    return std::none_of(values.begin(), values.end(), [](double value) { return std::isnan(value); });
}

/// The camera keeps its name and its visibility.
void takeView(alKovaCamera& camera, const CameraNode& record)
{
    // Loading straight into `camera` would hand the whole record to it. The scratch camera
    // interprets the record instead, and only what is listed below goes across, so a further view
    // property has to be added here to take effect.
    alKovaCamera saved;
    saved.onLoad(record);
    camera.setOrientation(saved.getCurrentOrientation());
    camera.setDistance(saved.getDistance());
    camera.setCenter(saved.getCenter());
    camera.setOrtho(saved.isOrtho());
    camera.setCameraNearPlane(saved.getCameraNearPlane());
    camera.setCameraFarPlane(saved.getCameraFarPlane());
    camera.setCameraFieldOfView(saved.getCameraFieldOfView());
    camera.setUpAxis(saved.getUpAxis());
}

} // namespace

/// Nodes are made in world coordinates; `applySettings` then sets the frames, which takes them all along.
NBCode NBProjectData::createNodes(const ProjectDescription& description)
{
    // The order matters: `createViews` reads the `m_cameraNode` that `applyCameras` sets, and
    // `createNavigator` looks up the scans and the point regions, so both have to be loaded by
    // then. A failing step does not stop the later ones; its code only goes into the result.
    createMeshes(description);
    const NBCode scanCode = createScans(description);
    applyCameras(description);
    createLimitBoxes(description);
    createViews(description);
    getPointSelectionManager()->onLoad(description.segments);
    applySettings(description.settings);
    createNavigator(description);
    const NBCode systemCode = applyTargetCoordinateSystem(description);
    createAnnotations(description);
    updateBounds();
    return worseOf(scanCode, systemCode);
}

// A mesh that cannot be loaded is left out, and this does not show in the result of `createNodes`.
void NBProjectData::createMeshes(const ProjectDescription& description)
{
    for (const MeshNode& record : description.meshNodes) {
        if (auto mesh = std::make_unique<alMesh>(); mesh->onLoad(record))
            addNode(std::move(mesh));
    }
}

// Loads what it can: a scan that fails is skipped, the rest still load, and the worst code met is
// returned. With one scan missing out of three, two are added and the result is no better than
// `FileNotFound`.
NBCode NBProjectData::createScans(const ProjectDescription& description)
{
    const std::wstring& path = description.path;
    // The description's path may itself be a folder, which then serves as the project directory.
    const std::wstring folder = Filesystem::isDirectory(path) ? path : Filesystem::parentPath(path);

    NBCode code = NBCode::Success;
    for (const VoxelTreeNode& record : description.scanNodes) {
        auto loaded = std::make_unique<VoxelTreeRunTime>(this);
        // These settings come before `onLoad` so that they are in force while the scan loads.
        loaded->setUseFileHeaderTransform(false);
        loaded->setSearchPaths(m_searchPaths);
        loaded->setProjectDirectory(folder);
        if (!loaded->onLoad(record)) {
            code = worseOf(code, NBCode::FileNotFound);
            continue;
        }
        // Asked before the move below, which leaves `loaded` null. A poor format only worsens the
        // code; the scan is added all the same.
        code = worseOf(code, VoxelTreeRunTime::checkFileFormat(loaded->getFileName()));
        if (getPointCloudProject()->addScan(std::move(loaded)) == nullptr)
            code = worseOf(code, NBCode::Failure);
    }
    return code;
}

void NBProjectData::applyCameras(const ProjectDescription& description)
{
    const ProjectSettings& settings = description.settings;
    // A camera the file does not give keeps its present value. The pair counts as valid only when
    // the file gives both and the home camera has a usable projection.
    m_tarvixCamera = settings.tarvixCamera.value_or(m_tarvixCamera);
    m_tarvixHomeCamera = settings.tarvixHomeCamera.value_or(m_tarvixHomeCamera);
    m_tarvixCameraValid = settings.tarvixCamera && settings.tarvixHomeCamera && hasUsableProjection(m_tarvixHomeCamera);
    if (!m_tarvixCameraValid)
        return;

    // Reached only with a valid camera pair. Otherwise `m_cameraNode` is not set here, and the
    // active camera keeps its view. An active camera of another type is left alone too, but the
    // node is still stored for `createViews`.
    m_cameraNode = description.activeViewport.camera;
    if (auto* camera = dynamic_cast<alKovaCamera*>(getActiveCamera()))
        takeView(*camera, *m_cameraNode);
}

/// The first record goes into the box that is there, and the last visible box becomes the active one.
void NBProjectData::createLimitBoxes(const ProjectDescription& description)
{
    // `m_limitBoxes` must already hold a box when there is a record to load. With three records,
    // the first fills that box and two more are added; if the first and third are visible, the
    // third ends up active. If none is visible, the active box is not changed here.
    for (std::size_t index = 0; index < description.limitBoxNodes.size(); ++index) {
        alLimitBox& box =
            index == 0 ? *m_limitBoxes.front() : *m_limitBoxes.emplace_back(std::make_unique<alLimitBox>());
        box.onLoad(description.limitBoxNodes[index]);
        if (box.isVisible())
            setActiveLimitBox(&box);
    }
}

/// A 3D view without a field of view takes the viewport camera's.
void NBProjectData::createViews(const ProjectDescription& description)
{
    for (const ViewState3DRecord& record : description.viewStateRecords) {
        auto view = std::make_unique<ViewState3D>();
        // Set before `onLoad`, so whatever the record itself sets takes precedence.
        view->pointCloudFilterOptions = getPointCloudFilterOptions();
        view->onLoad(record);
        // Written as a negation so that NaN is caught along with zero and negative values. The
        // viewport camera's angle is doubled and then converted: 30 degrees becomes 60, which is
        // about 1.047 radians.
        if (!(view->fieldOfView > 0) && m_cameraNode)
            view->fieldOfView = Math::toRadians(2 * m_cameraNode->fieldOfView);
        m_viewStateManager.addViewState(std::move(view));
    }
    for (const ViewState25DRecord& record : description.viewState25DRecords) {
        auto view = std::make_unique<ViewState25D>();
        view->onLoad(record);
        m_viewStateManager.addViewState(std::move(view));
    }
}

void NBProjectData::createNavigator(const ProjectDescription& description)
{
    // Without a navigator in the file, `m_navigatorTree` is left as it was.
    if (!description.navigator.present)
        return;
    m_navigatorTree = std::make_unique<NavigatorTree>();
    buildNavigatorTree(*m_navigatorTree, description.navigator, getPointSelectionManager()->getPointRegionManager(),
                       getPointCloudProject());
}

// For a description read from a file, the frames set at the end have passed `hasUsableFrames` or
// are the defaults, because `readSettings` stores no others.
void NBProjectData::applySettings(const ProjectSettings& settings)
{
    m_projectId = settings.projectId;
    m_assets = settings.assets;
    m_previewImageSize = settings.previewImageSize;

    setAxisNames(settings.axisNames[0], settings.axisNames[1], settings.axisNames[2]);
    m_showMeasurements = settings.showMeasurements;
    m_showNotes = settings.showNotes;
    m_showTags = settings.showTags;
    m_showMirrorBall = settings.showMirrorBall;
    // A file that gives no display mode leaves the viewport's own in place.
    if (settings.colorDisplayModeRead)
        getActiveViewport()->setPointCloudDisplayType(settings.pointCloudDisplayType);
    setCustomViewportColor(settings.backgroundColors);

    m_gridOrigin = settings.gridOrigin;
    m_lastActiveGeoReference = settings.lastActiveGeoReference;
    setToGlobalFromWorld(settings.projectTransform);
    setGeoReference(settings.geoReference);
}

/// A project that stays in another system than it names would be exported with wrong coordinates.
NBCode NBProjectData::applyTargetCoordinateSystem(const ProjectDescription& description)
{
    // The tests run from left to right, so the scans are converted only when a target is named and
    // differs from their original system by more than letter case. "EPSG:25832" against
    // "epsg:25832" needs no conversion. A refused conversion is logged, and the scans stay loaded.
    PointCloudProject& scans = *getPointCloudProject();
    const std::wstring& target = description.settings.targetCoordinateSystem;
    if (target.empty() || equalsIgnoreCase(target, scans.getProjectOriginalCoordinateSystem()) ||
        scans.setTargetCoordinateSystem(target))
        return NBCode::Success;
    logFileProblem(description.path, "the scans cannot be brought into the project's coordinate system");
    return NBCode::Failure;
}

} // namespace Varnholt::Stratavox::Project
