#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/TransformElements.h>

/// Assets, attached files, the settings that a scan was imported with, and the layer cache.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(ProjectAssets, "AssetCollection", (List, AssetInfo))
NBP_ELEMENT(AssetInfo, "AssetInfo",
    (Text, AssetId, "AssetId") (Text, AssetName, "AssetName")
    (Child, AssetBoundingBox) (Child, AssetLandingPlane) (Child, AssetAttachmentPoints))
NBP_ELEMENT(AssetBoundingBox, "AssetBoundingBox",
    (Double, SizeX, "sizeX") (Double, SizeY, "sizeY") (Double, SizeZ, "sizeZ")
    (Child, Transform))
NBP_ELEMENT(AssetLandingPlane,     "AssetLandingPlane",     (Child, Transform) (Omissible))
NBP_ELEMENT(AssetAttachmentPoints, "AssetAttachmentPoints", (List, Translation))

// Attached files
NBP_ELEMENT(Attachment, "Attachment",
    (Text, UUID, "UUID")
    (Enum, Type, "type", 1, Always, L"ATTACHMENT_TYPE_IMAGE", L"ATTACHMENT_TYPE_PDF", L"ATTACHMENT_TYPE_BINARY")
    (Text, SourcePath, "sourcePath")
    (Text, ProjectPath, "projectPath")
    (Text, ProjectRelativePath, "projectRelativePath")
    (Text, AttachmentCorivId, "attachmentCorivId", L"", UnlessDefault)
    (Text, AttachmentCorivVer, "attachmentCorivVer", L"", UnlessDefault))
NBP_ELEMENT(FileReference, "FileReference", (Text, Path, "path") (Text, RelativePath, "relativePath"))

// Import settings
NBP_ELEMENT(ScanImportSettings, "ScanImportSettings",
    (Child, ScanImportTextSettings) (Child, ScanImportFilterSettings)
    (Child, ScanImportAdvancedSettings) (Child, ScanImportE57Settings))
NBP_ELEMENT(ScanImportTextSettings, "ScanImportTextSettings",
    (Double, UnitScale, "unitScale", 0, UnlessDefault)
    (Int, SkipLines, "skipLines", 0, UnlessDefault)
    (Text, Separator, "separator", L"", UnlessDefault)
    (Text, ImportColumns, "importColumns", L"", UnlessDefault)
    (List, TextImportColumn))
NBP_ELEMENT(TextImportColumn, "TextImportColumn", (Int, Index, "index"))
NBP_ELEMENT(ScanImportFilterSettings, "ScanImportFilterSettings",
    (Child, NoiseFilter) (Child, RangeClip) (Child, IntensityClip))
NBP_ELEMENT(NoiseFilter, "NoiseFilter",
    (Enum, Level, "level", 0, UnlessDefault, L"MINIMAL", L"MEDIUM", L"AGGRESSIVE")
    (Omissible))
NBP_ELEMENT(RangeClip, "RangeClip",
    (Double, Min, "min", 0, UnlessDefault) (Double, Max, "max", 0, UnlessDefault)
    (Omissible))
NBP_ELEMENT(IntensityClip, "IntensityClip",
    (Double, Min, "min", 0, UnlessDefault) (Double, Max, "max", 0, UnlessDefault)
    (Omissible))
NBP_ELEMENT(ScanImportAdvancedSettings, "ScanImportAdvancedSettings",
    (Int, Density, "density", 0, UnlessDefault)
    (Double, UnitScale, "unitScale", 0, UnlessDefault)
    (Enum, UpDirection, "upDirection", 0, UnlessDefault, L"X", L"Y", L"Z", L"NEG_X", L"NEG_Y", L"NEG_Z")
    (Text, OriginalCS, "originalCS", L"", UnlessDefault)
    (Text, TargetCS, "targetCS", L"", UnlessDefault)
    (Omissible))
NBP_ELEMENT(ScanImportE57Settings, "ScanImportE57Settings",
    (Bool, E57EnableImageImport, "e57EnableImageImport", false, UnlessDefault)
    (Bool, E57CreateScanPerImage, "e57CreateScanPerImage", false, UnlessDefault)
    (Omissible))

NBP_ELEMENT(VoxelLayerCache, "VoxelLayerCache", (List, VoxelLayerCacheItem))
NBP_ELEMENT(VoxelLayerCacheItem, "VoxelLayerCacheItem",
    (Text, Uuid, "uuid") (Text, Crc, "crc") (Text, PointCloudUUID, "pointCloudUUID"))

// clang-format on
} // namespace Varnholt::Stratavox
