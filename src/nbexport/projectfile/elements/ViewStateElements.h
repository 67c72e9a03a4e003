#pragma once

#include <nbexport/projectfile/elements/DisplayElements.h>
#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/MarkupElements.h>
#include <nbexport/projectfile/elements/SegmentElements.h>

/// Saved views and the navigator's tree of views, regions and scans.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(ViewStates, "ViewStates", (List, ViewState))
NBP_ELEMENT(ViewState, "ViewState",
    (Text, ID, "ID") (Text, Title, "Title")
    (Int, ColorMode, "ColorMode", 0, UnlessDefault)
    (Double, FOV, "FOV", 0, UnlessDefault)
    (Int, PointSize, "PointSize", 0, UnlessDefault)
    (Int, ParallelMode, "ParallelMode", 0, UnlessDefault)
    (Int, LightingSides, "LightingSides", 0, UnlessDefault)
    (Int, ShadingMode, "ShadingMode", 0, UnlessDefault)
    (Int, EdgeLightingMode, "EdgeLightingMode", 0, UnlessDefault)
    (Child, Camera) (Child, LimitBox) (Child, ClippingBoundaries)
    (Child, DefaultRegionStatus) (Child, Regions) (Child, ScanLocations)
    (Child, VisibleAnnnotations) (Child, BackgroundColor) (Child, HiddenClassifications))

NBP_ELEMENT(ViewStates25D, "ViewStates25D", (List, ViewState25D))
NBP_ELEMENT(ViewState25D, "ViewState25D",
    (Text, ID, "ID") (Text, Title, "Title") (Text, ScanID, "ScanID")
    (Double, DirectionX, "DirectionX") (Double, DirectionY, "DirectionY", 1) (Double, DirectionZ, "DirectionZ")
    (Double, FOV, "FOV", 1.5707963268)
    (Int, ColorMode, "ColorMode", 0, UnlessDefault)
    (Child, VisibleAnnnotations))

// What a view shows. Here the three n are in the class's name, not in the tag.
NBP_ELEMENT(Camera,                "Camera",                (Child, Eye) (Child, Center) (Child, Up) (Omissible))
NBP_ELEMENT(DefaultRegionStatus,   "DefaultRegionStatus",   (Child, Status) (Omissible))
NBP_ELEMENT(ScanLocations,         "ScanLocations",         (List, Status))
NBP_ELEMENT(Status,                "Status",                (Text, ID, "ID") (Int, Visible, "Visible"))
NBP_ELEMENT(VisibleAnnnotations,   "VisibleAnnotations",    (List, GUID))
NBP_ELEMENT(HiddenClassifications, "HiddenClassifications", (List, IntValue))
NBP_ELEMENT(ClippingBoundaries, "ClippingBoundaries", (Child, AllSpatialFilters) (Child, OperationFlag) (Omissible))

// The navigator. "Regions" also serves a view, which fills its list of "Status".
#define NBP_NAVIGATOR_ENTRY (Text, ID, "ID") (Text, Title, "Title")
#define NBP_NAVIGATOR_VISIBILITY (Int, Visible, "Visible") (Int, IsolateVisible, "IsolateVisible")

NBP_ELEMENT(ProjectNavigator, "ProjectNavigator",
    (Child, States) (Child, DefaultRegion) (Child, Regions) (Child, Scans))

NBP_ELEMENT(States,     "States",     (List, ViewState) (List, ViewState25D) (List, StateGroup))
NBP_ELEMENT(StateGroup, "StateGroup", NBP_NAVIGATOR_ENTRY (List, ViewState) (List, ViewState25D) (List, StateGroup))

NBP_ELEMENT(DefaultRegion, "DefaultRegion", (Child, Region) (Omissible))
NBP_ELEMENT(Regions, "Regions", (Int, Isolated, "Isolated") (List, Status) (List, Region) (List, RegionGroup))
NBP_ELEMENT(Region, "Region", NBP_NAVIGATOR_ENTRY (Int, Index, "Index") NBP_NAVIGATOR_VISIBILITY)
NBP_ELEMENT(RegionGroup, "RegionGroup", NBP_NAVIGATOR_ENTRY NBP_NAVIGATOR_VISIBILITY (List, Region) (List, RegionGroup))

NBP_ELEMENT(Scans,     "Scans",     (Int, Isolated, "Isolated") (List, Scan) (List, ScanGroup))
NBP_ELEMENT(Scan,      "Scan",      NBP_NAVIGATOR_ENTRY (Int, VirtualScan, "VirtualScan") NBP_NAVIGATOR_VISIBILITY)
NBP_ELEMENT(ScanGroup, "ScanGroup", NBP_NAVIGATOR_ENTRY NBP_NAVIGATOR_VISIBILITY (List, Scan) (List, ScanGroup))

// clang-format on
} // namespace Varnholt::Stratavox
