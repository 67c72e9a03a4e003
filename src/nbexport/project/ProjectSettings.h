#pragma once

#include <nbexport/engine/scene/ColorRampNode.h>
#include <nbexport/engine/scene/ViewportColor.h>
#include <nbexport/engine/scene/alViewport.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/geometry/NBTransform.h>
#include <nbexport/foundation/text/NBString.h>
#include <nbexport/foundation/units/NBUnitService.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Project {

/// The host's navigation camera.
struct TarvixCameraRecord
{
    NBVector3d eye{4.0, 4.0, 4.0};
    NBVector3d center;
    NBVector3d up{0.0, 0.0, 1.0};
    int projectionType = 0;
};

/// Where the navigation camera returns to.
struct TarvixHomeCameraRecord : TarvixCameraRecord
{
    double leftFov = 45.0;
    double rightFov = 45.0;
    double topFov = 45.0;
    double bottomFov = 45.0;
    double orthoWidth = 1.0;
    double orthoHeight = 1.0;
};

/// An object that the host has marked out in the points.
struct AssetRecord
{
    NBUUID assetId = NBUUID::nil_uuid;
    NBString assetName;
    NBVector3d boxCentre;
    NBVector3d boxXAxis;
    NBVector3d boxZAxis;
    NBVector3d boxSize;
    NBVector3d planeOrigin;
    NBVector3d planeXAxis;
    NBVector3d planeZAxis;
    std::vector<NBVector3d> attachmentPoints;
};

/// Identifies what the host has cached about one layer in one scan.
struct VoxelLayerCacheRecord
{
    NBUUID layerId = NBUUID::nil_uuid;
    NBUUID pointCloudId = NBUUID::nil_uuid;
    std::uint32_t crc = 0;
};

using AxisNames = std::array<std::wstring, 3>;

/// The single settings at the root of a project file. The defaults stand for whatever it leaves out.
struct ProjectSettings
{
    static constexpr const wchar_t* kUnknownApplication = L"UNKNOWN_APPLICATION";

    NBUUID projectId;
    NBString applicationName = kUnknownApplication;

    NBVector3d geoReference;
    NBVector3d lastActiveGeoReference;
    NBVector3d gridOrigin;
    NBTransform projectTransform; ///< To global from world coordinates, after the geo reference is taken off.
    std::wstring targetCoordinateSystem;
    AxisNames axisNames{L"x", L"y", L"z"};

    NBUnitType unitType = NBUnitType::Current;
    int unitPrecision = NBUnitService::kNoPrecision;
    bool unitAdapted = true;

    bool showMeasurements = true;
    bool showNotes = true;
    bool showTags = true;
    bool showMirrorBall = false;
    bool colorDisplayModeRead = false; ///< Without it, neither the display type nor the ramp is applied.
    int pointCloudDisplayType = alViewport::kDefaultPointCloudDisplayType;
    ColorRampNode colorRamp;
    ViewportColor backgroundColors = ViewportColor::getDefaultLegacy();

    std::optional<TarvixCameraRecord> tarvixCamera;
    std::optional<TarvixHomeCameraRecord> tarvixHomeCamera;

    std::uint32_t previewImageSize = 0; ///< In bytes.
    std::vector<AssetRecord> assets;
    std::vector<VoxelLayerCacheRecord> voxelLayerCache;
};

} // namespace Varnholt::Stratavox::Project
