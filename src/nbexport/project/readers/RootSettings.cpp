/*
 * Gathers the settings found directly under a project's root element into one ProjectSettings
 * value. readRootSettings starts from the defaults and passes the value through a row of readers
 * that fill separate fields, so they do not depend on each other's order. Assets and voxel layer
 * cache items are then appended in document order. There is no failure code: an absent child leads
 * to a default or a fallback.
 */
#include <nbexport/project/readers/RootSettings.h>

#include <nbexport/project/readers/ActiveColorRamp.h>
#include <nbexport/project/readers/BackgroundColors.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/RootElements.h>
#include <nbexport/projectfile/elements/TransformConversion.h>

#include <charconv>

namespace Varnholt::Stratavox::Project {
namespace {

// These axes are turned by a placement to describe its orientation. Two are enough, since under a
// rotation the third follows as Z cross X: (0,0,1) x (1,0,0) = (0,1,0).
constexpr NBVector3d kXAxis(1.0, 0.0, 0.0);
constexpr NBVector3d kZAxis(0.0, 0.0, 1.0);

// An absent element and one without an origin both reach vectorOf as null, so they give the same
// result.
template <typename Element>
NBVector3d originOf(const Element* element)
{
    return vectorOf(element != nullptr ? element->getOrigin() : nullptr);
}

// As with originOf, a missing holder and a holder without a transform are treated alike.
template <typename Element>
NBTransform transformOf(const Element* element)
{
    NBTransform transform;
    transformFromElement(element != nullptr ? element->getTransform() : nullptr, transform);
    return transform;
}

// The plain camera and the home camera are different element types with the same four getters, so
// both are read here.
template <typename Element>
TarvixCameraRecord readTarvixCamera(const Element& camera)
{
    return {vectorOf(camera.getEye()), vectorOf(camera.getCenter()), vectorOf(camera.getUp()),
            valueOf(camera.getProjectionType())};
}

void readIdentity(const CnbpVarnholt& root, ProjectSettings& settings)
{
    if (const CnbpProjectId* id = root.getProjectId())
        settings.projectId = NBUUID::CreateFromLegacyString(id->getUUID());
    // The application is taken from the first save entry. The count is tested first because the
    // list may be empty.
    if (const CnbpProjectMetaData* data = root.getProjectMetaData();
        data != nullptr && data->getSaveInformationCount() > 0)
        settings.applicationName = data->getSaveInformationAt(0)->getApplication();
}

void readFrames(const CnbpVarnholt& root, ProjectSettings& settings)
{
    settings.geoReference = originOf(root.getGeoReference());
    settings.lastActiveGeoReference = originOf(root.getLastActiveGeoReference());
    settings.gridOrigin = originOf(root.getGridOrigin());
    settings.targetCoordinateSystem = valueOf(root.getCoordinateSystem());
    if (const CnbpGlobalTransformation* matrix = root.getGlobalTransformation())
        settings.projectTransform = matrixOf(*matrix);
    // The three names are replaced together or not at all, and need both the outer element and its
    // label.
    if (const CnbpCoordLabel* axes = root.getCoordLabel(); axes != nullptr && axes->getLabel() != nullptr)
        settings.axisNames = {axes->getLabel()->getX(), axes->getLabel()->getY(), axes->getLabel()->getZ()};
}

void readUnits(const CnbpVarnholt& root, ProjectSettings& settings)
{
    if (const CnbpUnitType* unit = root.getUnitType()) {
        const auto type = static_cast<NBUnitType>(unit->getValue());
        // Outside survey mode the stored type is exchanged for its international counterpart, so
        // the same stored number can yield two different units. The mode has to be read along with
        // the value.
        settings.unitType = unit->getIsSurveyMode() != 0 ? type : NBUnitService::getInternationalUnitType(type);
    }
    settings.unitPrecision = valueOf(root.getUnitPrecision(), settings.unitPrecision);
    // An absent element counts as 1, so adaptation is on unless the project stores 0.
    settings.unitAdapted = valueOf(root.getAutoUnitAdapt(), 1) != 0;
}

void readDisplay(const CnbpVarnholt& root, ProjectSettings& settings)
{
    if (const CnbpShowAnnotations* show = root.getShowAnnotations()) {
        settings.showMeasurements = show->getShowMeasurements() != 0;
        settings.showNotes = show->getShowNotes() != 0;
        settings.showTags = show->getShowTags() != 0;
    }
    settings.showMirrorBall = valueOf(root.getShowMirrorBall()) != 0;
    // The next statement falls back to the present type, after which an absent mode would look
    // like a stored one of the same value. This flag keeps the two apart.
    settings.colorDisplayModeRead = root.getColorDisplayMode() != nullptr;
    settings.pointCloudDisplayType = valueOf(root.getColorDisplayMode(), settings.pointCloudDisplayType);
    readActiveColorRamp(root.getActiveColorRamp(), settings.colorRamp);
    settings.backgroundColors = backgroundColorsOf(root.getBackgroundColor(), settings.backgroundColors);
    if (const CnbpPreviewImage* preview = root.getPreviewImage())
        settings.previewImageSize = static_cast<std::uint32_t>(preview->getImageSize());
}

void readNavigationCameras(const CnbpVarnholt& root, ProjectSettings& settings)
{
    if (const CnbpTarvixCamera* camera = root.getTarvixCamera())
        settings.tarvixCamera = readTarvixCamera(*camera);
    if (const CnbpTarvixHomeCamera* home = root.getTarvixHomeCamera()) {
        // The values are matched to the record's members by position: camera, left, right, top,
        // bottom, width, height. Swapping two of them would still compile.
        settings.tarvixHomeCamera = TarvixHomeCameraRecord{
            readTarvixCamera(*home),        valueOf(home->getLeftFOV()),   valueOf(home->getRightFOV()),
            valueOf(home->getTopFOV()),     valueOf(home->getBottomFOV()), valueOf(home->getOrthoWidth()),
            valueOf(home->getOrthoHeight())};
    }
}

AssetRecord readAsset(const CnbpAssetInfo& element)
{
    AssetRecord asset;
    asset.assetId = NBUUID::CreateFromLegacyString(element.getAssetId());
    asset.assetName = element.getAssetName();

    // One transform carries both the place and the orientation of the box. rotateOnly leaves the
    // translation out of the axes: a box moved to (5,0,0) but not turned still has the X axis
    // (1,0,0).
    const NBTransform boxPlacement = transformOf(element.getAssetBoundingBox());
    asset.boxCentre = boxPlacement.getTranslation();
    asset.boxXAxis = boxPlacement.rotateOnly(kXAxis);
    asset.boxZAxis = boxPlacement.rotateOnly(kZAxis);
    // The size is stored beside the transform, and keeps its default when there is no box.
    if (const CnbpAssetBoundingBox* box = element.getAssetBoundingBox())
        asset.boxSize = {box->getSizeX(), box->getSizeY(), box->getSizeZ()};

    // The landing plane is placed in the same way as the box but has no size.
    const NBTransform planePlacement = transformOf(element.getAssetLandingPlane());
    asset.planeOrigin = planePlacement.getTranslation();
    asset.planeXAxis = planePlacement.rotateOnly(kXAxis);
    asset.planeZAxis = planePlacement.rotateOnly(kZAxis);

    if (const CnbpAssetAttachmentPoints* points = element.getAssetAttachmentPoints()) {
        for (const CnbpTranslation* point : points->eachTranslation())
            asset.attachmentPoints.push_back(vectorOf(point));
    }
    return asset;
}

VoxelLayerCacheRecord readCacheItem(const CnbpVoxelLayerCacheItem& element)
{
    // Initialised by position: the item's own id comes first, then that of its point cloud.
    VoxelLayerCacheRecord item{NBUUID::CreateFromLegacyString(element.getUuid()),
                               NBUUID::CreateFromLegacyString(element.getPointCloudUUID())};
    // The checksum is stored as wide text and parsed as a decimal number. Text without a leading
    // digit, or a number too large for the field, leaves crc at its initial value.
    const std::string crc = wideToUtf8(element.getCrc());
    std::from_chars(crc.data(), crc.data() + crc.size(), item.crc);
    return item;
}

} // namespace

ProjectSettings readRootSettings(const CnbpVarnholt& root)
{
    // Several readers use the value already in settings as their fallback, so these defaults are
    // what shows through for absent children.
    ProjectSettings settings;
    readIdentity(root, settings);
    readFrames(root, settings);
    readUnits(root, settings);
    readDisplay(root, settings);
    readNavigationCameras(root, settings);
    if (const CnbpProjectAssets* assets = root.getProjectAssets()) {
        for (const CnbpAssetInfo* asset : assets->eachAssetInfo())
            settings.assets.push_back(readAsset(*asset));
    }
    if (const CnbpVoxelLayerCache* cache = root.getVoxelLayerCache()) {
        for (const CnbpVoxelLayerCacheItem* item : cache->eachVoxelLayerCacheItem())
            settings.voxelLayerCache.push_back(readCacheItem(*item));
    }
    return settings;
}

} // namespace Varnholt::Stratavox::Project
