/*
 * Maps the XML of a saved selection to typed elements, one NBP_ELEMENT per tag, with the class
 * first and the tag second; the two differ for SelectionBoundingBox, whose tag is "BoundingBox". A
 * selection holds its order, the CommonProperties block, one geometry element and a volume type.
 * The geometry leads down through list holders to the numbers, as from VolumeInfo by way of
 * VolumeLists and Volume to Planes and Points. MultiSelectionList has a list for every kind,
 * MultiSelection included, so selections can nest. Plane serves both the limit box and the
 * volumes, so a change to its attributes reaches both.
 */
#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/MeasurementElements.h>

/// The seven kinds of selection and their geometry. They hold, and are held by, elements of SegmentElements.h.
namespace Varnholt::Stratavox {
// clang-format off

#define NBP_SELECTION(Geometry)                                                                                        \
    (Int, SelectionOrder, "SelectionOrder") (Child, CommonProperties) (Child, Geometry) (Child, GeometryVolumeType)

// The seven kinds differ in tag and geometry only, since NBP_SELECTION gives each the same order,
// common block and volume type. Rectangle and lasso both pass VolumeInfo, so in these declarations
// they differ by the tag alone. A SphereSelection, for example, holds a SphereInfo, which holds
// SphereLists, which lists Sphere elements with coordinates and a radius. A new kind needs a List
// entry in MultiSelectionList as well as its own line: without that slot, one inside a
// multi-selection is reached through `childAt` only. Keep the spelling of tags and attributes,
// such as the lower-case "distance" of PlaneInfo, because files are matched by it.
NBP_ELEMENT(RectangleSelection,  "RectangleSelection",  NBP_SELECTION(VolumeInfo))
NBP_ELEMENT(LassoSelection,      "LassoSelection",      NBP_SELECTION(VolumeInfo))
NBP_ELEMENT(PlaneSelection,      "PlaneSelection",      NBP_SELECTION(PlaneInfo))
NBP_ELEMENT(MultiPlaneSelection, "MultiPlaneSelection", NBP_SELECTION(PlaneList))
NBP_ELEMENT(SphereSelection,     "SphereSelection",     NBP_SELECTION(SphereInfo))
NBP_ELEMENT(MultiSelection,      "MultiSelection",      NBP_SELECTION(MultiSelectionList))
NBP_ELEMENT(OctreeSelection,     "OctreeSelection",     NBP_SELECTION(OctreeInfo))

NBP_ELEMENT(MultiSelectionList, "MultiSelectionList",
    (List, RectangleSelection) (List, LassoSelection) (List, PlaneSelection) (List, MultiPlaneSelection)
    (List, SphereSelection) (List, MultiSelection) (List, OctreeSelection))
NBP_ELEMENT(GeometryVolumeType, "GeometryVolumeType", (Int, Value, "Value"))

// What every selection carries
NBP_ELEMENT(CommonProperties, "CommonProperties",
    (Int, SelectionType, "SelectionType")
    (Child, SelectionBoundingBox) (Child, Inverted) (Child, LayerIndex) (Child, SelectionSource) (Child, SelectionId)
    (Child, GlobalTransform) (Child, LimitBoxEnabled) (Child, LimitBoxPlanes) (Child, TreeLists)
    (Child, CoordinateSystemChanged) (Child, CoordinateSystem) (Child, ClipFilters))
NBP_ELEMENT(SelectionBoundingBox,    "BoundingBox",             (Child, Min) (Child, Max) (Omissible))
NBP_ELEMENT(Inverted,                "Inverted",                (Int, Value, "Value"))
NBP_ELEMENT(LayerIndex,              "LayerIndex",              (Int, Value, "Value"))
NBP_ELEMENT(SelectionSource,         "SelectionSource",         (Int, Value, "Value"))
NBP_ELEMENT(SelectionId,             "SelectionId",             (Int, Value, "Value"))
NBP_ELEMENT(GlobalTransform,         "GlobalTransform",         NBP_MATRIX_BY_COLUMNS)
NBP_ELEMENT(LimitBoxEnabled,         "LimitBoxEnabled",         (Int, Value, "Value"))
NBP_ELEMENT(LimitBoxPlanes,          "LimitBoxPlanes",          (List, Plane))
NBP_ELEMENT(TreeLists,               "TreeLists",               (List, Tree))
NBP_ELEMENT(CoordinateSystemChanged, "CoordinateSystemChanged", (Int, Value, "Value"))

NBP_ELEMENT(Plane, "Plane", (Int, Index, "Index") NBP_UPPER_XYZ (Double, D, "D"))

// A scan as it stood when the selection was made
NBP_ELEMENT(Tree, "Tree",
    (Int, Index, "Index")
    (Child, FileId) (Child, Visible) (Child, CurrentPos) (Child, CurrentRot) (Child, CurrentScale))
NBP_ELEMENT(FileId,       "FileId",       (Text, Value, "Value"))
NBP_ELEMENT(CurrentPos,   "CurrentPos",   NBP_UPPER_XYZ)
NBP_ELEMENT(CurrentRot,   "CurrentRot",   NBP_UPPER_XYZ)
NBP_ELEMENT(CurrentScale, "CurrentScale", NBP_UPPER_XYZ)

// The geometry of each kind
NBP_ELEMENT(VolumeInfo,  "VolumeInfo",  (Int, NumVolumes, "NumVolumes") (Child, VolumeLists))
NBP_ELEMENT(VolumeLists, "VolumeLists", (List, Volume))
NBP_ELEMENT(Volume,      "Volume",      (Int, Index, "Index") (Child, Planes) (Child, Points))
NBP_ELEMENT(Planes,      "Planes",      (Int, Index, "Index") (List, Plane))
NBP_ELEMENT(Points,      "Points",      (List, Position))
NBP_ELEMENT(SphereInfo,  "SphereInfo",  (Int, NumSpheres, "NumSpheres") (Child, SphereLists))
NBP_ELEMENT(SphereLists, "SphereLists", (List, Sphere))
NBP_ELEMENT(Sphere,      "Sphere",      NBP_UPPER_XYZ (Double, Radius, "Radius"))
NBP_ELEMENT(PlaneInfo, "PlaneInfo",
    (Double, Distance, "distance")
    (Double, PlaneX, "PlaneX") (Double, PlaneY, "PlaneY") (Double, PlaneZ, "PlaneZ")
    (Double, PlaneDistance, "PlaneDistance"))
// "Data" is the Base64 text of a zlib stream that inflates to "ElementNumber" 32-bit words.
NBP_ELEMENT(OctreeInfo, "OctreeInfo",
    (Double, MinX, "MinX") (Double, MinY, "MinY") (Double, MinZ, "MinZ") (Double, Size, "Size")
    (Unsigned, MaxDepth, "MaxDepth") (Unsigned, ElementNumber, "ElementNumber") (Text, Data, "Data"))

// clang-format on
} // namespace Varnholt::Stratavox

// Last, because each of the two families holds elements of the other.
#include <nbexport/projectfile/elements/SegmentElements.h>
