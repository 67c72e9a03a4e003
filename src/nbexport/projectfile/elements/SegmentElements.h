#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/SelectionElements.h>
#include <nbexport/projectfile/elements/VoxelTreeElements.h>

/// How a project's points are divided and limited: regions, deletions, clips and classifications.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(PointCloudSegmentList, "PointCloudSegmentList",
    (Child, RegionManager) (Child, DeleteRegionManager) (Child, ClipManager) (Child, ClassificationManager))

// Regions
NBP_ELEMENT(RegionManager, "RegionManager", (Child, RegionArray) (Child, DefaultLayer))
NBP_ELEMENT(RegionArray,   "RegionArray",   (List, Layer))
NBP_ELEMENT(DefaultLayer,  "DefaultLayer",  (Child, Layer) (Omissible))
NBP_ELEMENT(Layer, "Layer",
    (Text, Id, "Id") (Text, Name, "Name") (Int, Index, "Index")
    (Int, Visible, "Visible") (Int, Locked, "Locked") (Int, Removed, "Removed")
    (Child, Color) (Child, SelectionBounds) (Child, OperationTree))
NBP_ELEMENT(SelectionBounds, "SelectionBounds", (Child, Min) (Child, Max) (Omissible))
NBP_ELEMENT(Min,             "Min",             NBP_UPPER_XYZ)
NBP_ELEMENT(Max,             "Max",             NBP_UPPER_XYZ)

// Classifications
NBP_ELEMENT(ClassificationManager, "ClassificationManager", (List, Classification))
NBP_ELEMENT(Classification, "Classification",
    (Int, Id, "Id") (Text, Name, "Name") (Int, Visible, "Visible") (Int, Locked, "Locked")
    (Child, Color))

// Deletions
NBP_ELEMENT(DeleteRegionManager, "DeleteRegionManager", (Child, DeleteRegion) (Omissible))
NBP_ELEMENT(DeleteRegion,        "DeleteRegion",        (Child, RootNode) (Omissible))

// The binary tree of selections that describes a region or the deleted points
#define NBP_OPERATION_NODE                                                                                             \
    (Int, LeafNode, "LeafNode") (Int, OperationFlag, "OperationFlag")                                                  \
    (Child, LeftChildNode) (Child, RightChildNode) (Child, ImpFilter)

NBP_ELEMENT(OperationTree,  "OperationTree",  (Child, RootNode) (Omissible))
NBP_ELEMENT(RootNode,       "RootNode",       NBP_OPERATION_NODE)
NBP_ELEMENT(LeftChildNode,  "LeftChildNode",  NBP_OPERATION_NODE)
NBP_ELEMENT(RightChildNode, "RightChildNode", NBP_OPERATION_NODE)
NBP_ELEMENT(ImpFilter, "ImpFilter",
    (Choice, RectangleSelection) (Choice, LassoSelection) (Choice, PlaneSelection) (Choice, MultiPlaneSelection)
    (Choice, SphereSelection) (Choice, MultiSelection) (Choice, OctreeSelection)
    (ChosenKind, SelectionKind))

// Clips
NBP_ELEMENT(ClipManager,        "ClipManager",        (Child, MultiSpatialFilter) (Omissible))
NBP_ELEMENT(ClipFilters,        "ClipFilters",        (Child, MultiSpatialFilter) (Omissible))
NBP_ELEMENT(MultiSpatialFilter, "MultiSpatialFilter", (Child, AllSpatialFilters) (Child, OperationFlag) (Omissible))
NBP_ELEMENT(AllSpatialFilters,  "AllSpatialFilters",  (List, ClipNode))
NBP_ELEMENT(OperationFlag,      "OperationFlag",      (Int, Value, "Value"))
NBP_ELEMENT(ClipNode, "ClipNode",
    (Child, AllGeometryVolumeFilters) (Child, LimitBoxList) (Child, TreeList) (Child, ClipOutSide))
NBP_ELEMENT(AllGeometryVolumeFilters, "AllGeometryVolumeFilters", (List, GeometryVolumeFilter))
NBP_ELEMENT(GeometryVolumeFilter, "GeometryVolumeFilter",
    (Int, GeometryVolumeFilterOrder, "GeometryVolumeFilterOrder")
    (Choice, RectangleSelection) (Choice, LassoSelection) (Choice, PlaneSelection) (Choice, MultiPlaneSelection)
    (Choice, OctreeSelection)
    (ChosenKind, SelectionKind))
NBP_ELEMENT(LimitBoxList,     "LimitBoxList",     (List, MultiPlaneFilter))
NBP_ELEMENT(MultiPlaneFilter, "MultiPlaneFilter", (Child, PlaneList) (Child, GeometryVolumeType) (Omissible))
NBP_ELEMENT(PlaneList,        "PlaneList",        (List, Plane))
NBP_ELEMENT(TreeList,         "TreeList",         (List, Tree))
NBP_ELEMENT(ClipOutSide,      "ClipOutSide",      (Int, Value, "Value"))

NBP_ELEMENT(CoordinateSystem, "CoordinateSystem", (Text, Value, "Value"))

// No element has a slot for these: wherever they stand, they are generic children.
NBP_ELEMENT(GlobalOffset,        "GlobalOffset",        NBP_UPPER_XYZ)
NBP_ELEMENT(LimitBoxRotation,    "LimitBoxRotation",    NBP_UPPER_XYZ)
NBP_ELEMENT(LimitBoxScale,       "LimitBoxScale",       NBP_UPPER_XYZ)
NBP_ELEMENT(LimitBoxTranslation, "LimitBoxTranslation", NBP_UPPER_XYZ)

// clang-format on
} // namespace Varnholt::Stratavox
