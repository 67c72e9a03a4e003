#pragma once

#include <nbexport/projectfile/elements/AssetElements.h>
#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/RegistrationElements.h>
#include <nbexport/projectfile/elements/TransformElements.h>

/// The project's own record of its shots, their groups, maps, publishing and queued registrations.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(Project, "Project",
    (Text, Ver, "ver", L"1.0.0") (Text, App, "app", L"Varnholt Pelra") (Text, Path, "path") (Text, Cache, "cache")
    (Child, ToGridTransform) (List, ShotInfo) (List, GroupInfo) (List, ElevationMap)
    (List, MonumentTarget) (List, ObservationTarget) (List, ExtractedTarget)
    (List, SphereObservation) (List, CheckerboardObservation)
    (List, VirtualScanLocations) (List, PublishInfoTarget) (List, QueueItemInfo)
    (Child, AutoRegInfo) (List, Attachment))
NBP_ELEMENT(ToGridTransform, "GridTransform", (Child, Transform) (Omissible))

// One scan
NBP_ELEMENT(ShotInfo, "ShotInfo",
    (Text, Name, "name", L"", UnlessDefault)
    (Text, Id, "id")
    (Text, PCPid, "PCPid", L"", UnlessDefault)
    (Bool, HasRGB, "HasRGB", true, UnlessDefault)
    (Bool, HasIntensity, "HasIntensity", true, UnlessDefault)
    (Text, Path, "path")
    (Text, RelativePath, "relativePath")
    (Text, RawScanPath, "rawScanPath", L"", UnlessDefault)
    (Text, RelativeRawScanPath, "relativeRawScanPath", L"", UnlessDefault)
    (Text, ShotCorivGUID, "shotCorivGUID", L"", UnlessDefault)
    (Text, ShotCorivGUIDver, "shotCorivGUIDver", L"", UnlessDefault)
    (Text, ThumbnailCorivGUID, "thumbnailCorivGUID", L"", UnlessDefault)
    (Text, ThumbnailCorivGUIDver, "thumbnailCorivGUIDver", L"", UnlessDefault)
    (Text, HeaderCorivGUID, "headerCorivGUID", L"", UnlessDefault)
    (Text, HeaderCorivGUIDver, "headerCorivGUIDver", L"", UnlessDefault)
    (Text, Hash, "hash", L"", UnlessDefault)
    (Enum, Type, "type", 1, UnlessDefault, L"STRUCTURED", L"UNSTRUCTURED")
    (Enum, ScaleAdjustment, "scaleAdjustment", 1, UnlessDefault, L"LOCKED", L"FREE")
    (Child, Transform) (Child, OrientedBoundingBox) (Child, ScanImportSettings) (Child, PrincipalAxis))
NBP_ELEMENT(OrientedBoundingBox, "OrientedBoundingBox", (Child, Transform) (Omissible))
NBP_ELEMENT(PrincipalAxis,       "PrincipalAxis",       (Child, Rotation) (List, Histogram))

// Groups of scans, and how well they are registered
NBP_ELEMENT(GroupInfo, "GroupInfo",
    (Text, Name, "name", L"", UnlessDefault) (Text, Id, "id")
    (Child, ElevationMap) (Child, Transform) (Child, LaserRegistrationInfo) (List, GroupInfo))
NBP_ELEMENT(LaserRegistrationInfo, "LaserRegInfo",
    (Bool, IsReg, "isReg")
    (Enum, Level, "level", 1, UnlessDefault,
        L"UNKNOWN", L"NOT_ALIGNED", L"USER_ALIGNED", L"AUTO_ALIGNED", L"COARSE_ALIGNED", L"FINE_ALIGNED")
    (Double, Overlap, "overlap", 0, UnlessDefault)
    (Double, Quality, "quality", 0, UnlessDefault)
    (Double, Orthonormality, "orthonormality", 0, UnlessDefault)
    (Double, AdjustmentResidual, "adjustmentResidual", 0, UnlessDefault)
    (Enum, Status, "status", 3, UnlessDefault, L"OK", L"QUALITY_WARNING", L"COULD_NOT_COMPUTE")
    (Bool, IsBundleAdjusted, "isBundleAdjusted", false, UnlessDefault)
    (Child, Histogram))

// Elevation maps and virtual scans
NBP_ELEMENT(ElevationMap, "map",
    (Text, Id, "id") (Text, Name, "name")
    (Text, MapCorivGUID, "mapCorivGUID", L"", UnlessDefault)
    (Text, MapCorivGUIDver, "mapCorivGUIDver", L"", UnlessDefault)
    (Child, Transform) (Child, BoundingBox))
NBP_ELEMENT(BoundingBox, "bounds",
    (Double, Minx, "minx", 0, UnlessDefault)
    (Double, Miny, "miny", 0, UnlessDefault)
    (Double, Minz, "minz", 0, UnlessDefault)
    (Double, Maxx, "maxx", 0, UnlessDefault)
    (Double, Maxy, "maxy", 0, UnlessDefault)
    (Double, Maxz, "maxz", 0, UnlessDefault)
    (Omissible))
NBP_ELEMENT(VirtualScanLocations, "VirtualScan",
    (Text, Id, "id") (Text, Name, "name")
    (Text, VirtualScanCorivGUID, "virtualScanCorivGUID", L"", UnlessDefault)
    (Text, VirtualScanCorivGUIDver, "virtualScanCorivGUIDver", L"", UnlessDefault)
    (Child, CameraParameters))
NBP_ELEMENT(CameraParameters, "camera",
    (Double, CameraCenterX, "cameraCenterX", 0, UnlessDefault)
    (Double, CameraCenterY, "cameraCenterY", 0, UnlessDefault)
    (Double, CameraCenterZ, "cameraCenterZ", 0, UnlessDefault)
    (Double, CameraUpX, "cameraUpX", 0, UnlessDefault)
    (Double, CameraUpY, "cameraUpY", 0, UnlessDefault)
    (Double, CameraUpZ, "cameraUpZ", 0, UnlessDefault)
    (Double, CameraEyeX, "cameraEyeX", 0, UnlessDefault)
    (Double, CameraEyeY, "cameraEyeY", 0, UnlessDefault)
    (Double, CameraEyeZ, "cameraEyeZ", 0, UnlessDefault)
    (Omissible))

NBP_ELEMENT(PublishInfoTarget, "PublishInfo",
    (Text, UserId, "userId")
    (Text, ProjectFileId, "projectFileId")
    (Text, ParentFolderId, "parentFolderId")
    (Text, DriveTypeInfo, "driveTypeInfo")
    (Text, ParentFolderRelativePath, "parentFolderRelativePath")
    (Text, ProjectName, "projectName")
    (Text, CloudFilePath, "cloudFilePath")
    (Text, CloudFolderPath, "cloudFolderPath")
    (Text, LastModifiedDate, "lastModifiedDate")
    (Bool, Success, "success", true))

// Registrations that wait their turn
NBP_ELEMENT(QueueItemInfo, "QueueItemInfo",
    (Text, Id, "id") (Text, LtId, "ltId") (Text, RtId, "rtId")
    (Bool, IsLinkedScan, "isLinkedScan", false, UnlessDefault)
    (Child, RegistrationMergeInfo))
NBP_ELEMENT(RegistrationMergeInfo, "RegMergeInfo",
    (Text, LtId, "ltId") (Text, RtId, "rtId")
    (Enum, MergeType, "mergeType", 1, Always, L"MERGE_TYPE_SCAN", L"MERGE_TYPE_GROUP")
    (List, RegistrationMarker))
NBP_ELEMENT(RegistrationMarker, "regMarker", NBP_LOWER_XYZ (Bool, OnLeftPane, "onLeftPane", true))

// clang-format on
} // namespace Varnholt::Stratavox
