#pragma once

#include <nbexport/projectfile/elements/AssetElements.h>
#include <nbexport/projectfile/elements/ColorRampElements.h>
#include <nbexport/projectfile/elements/DisplayElements.h>
#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/MarkupElements.h>
#include <nbexport/projectfile/elements/ProjectElements.h>
#include <nbexport/projectfile/elements/SegmentElements.h>
#include <nbexport/projectfile/elements/ViewStateElements.h>
#include <nbexport/projectfile/elements/VoxelTreeElements.h>

/// The root of a project file, and the project's identity and history. Reading checks none of the version numbers.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(Varnholt, "Varnholt",
    (Text, Version, "Version", L"1.0")
    (Child, ProjectId) (Child, ProjectMetaData)
    (Child, VoxelTreeNodes) (Child, PointCloudSegmentList) (Child, Measurements) (Child, LimitBoxes)
    (Child, ViewStates) (Child, ViewStates25D) (Child, ProjectNavigator)
    (Child, ActiveViewport) (Child, ActiveColorRamp) (Child, TarvixCamera) (Child, TarvixHomeCamera)
    (Child, GeoReference) (Child, LastActiveGeoReference) (Child, GridOrigin) (Child, CoordLabel)
    (Child, UnitType) (Child, UnitPrecision) (Child, AutoUnitAdapt)
    (Child, PreviewImage) (Child, GlobalTransformation) (Child, CoordinateSystem)
    (Child, ShowAnnotations) (Child, ShowMirrorBall) (Child, ColorDisplayMode) (Child, BackgroundColor)
    (Child, ProjectAssets) (Child, Project) (Child, VoxelLayerCache))

NBP_ELEMENT(ProjectId, "ProjectId", (Text, UUID, "UUID", L"", UnlessDefault) (Omissible))
NBP_ELEMENT(ProjectMetaData, "ProjectMetaData",
    (Int, MajorVersion, "MajorVersion", 1)
    (Int, MinorVersion, "MinorVersion")
    (Int, PatchVersion, "PatchVersion")
    (Int, OldestCompatibleReaderMajorVersion, "OldestCompatibleReaderMajorVersion", 1)
    (Int, OldestCompatibleReaderMinorVersion, "OldestCompatibleReaderMinorVersion")
    (Int, OldestCompatibleReaderPatchVersion, "OldestCompatibleReaderPatchVersion")
    (Text, DunraCustomerKey, "DunraCustomerKey", L"", UnlessDefault)
    (List, SaveInformation))
NBP_ELEMENT(SaveInformation, "SaveInformation",
    (Text, Application, "Application") (Text, ApplicationVersion, "ApplicationVersion")
    (Text, Timestamp, "Timestamp") (Text, UserId, "UserId") (Int, Count, "Count"))

// clang-format on
} // namespace Varnholt::Stratavox
