#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/MeasurementElements.h>

/// The scans that a project loads.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(VoxelTreeNodes, "Nodes", (List, VoxelTreeRunTime))
NBP_ELEMENT(VoxelTreeRunTime, "VoxelTreeRunTime",
    (Text, Id, "Id")
    (Child, VoxelTreeTranslation) (Child, VoxelTreeRotation) (Child, VoxelTreeScale)
    (Child, Color) (Child, Visible) (Child, Registered) (Child, Selected)
    (Child, NodeName) (Child, Group) (Child, Path) (Child, RelativePath)
    (Child, NumPoints) (Child, HasRGB) (Child, HasNormals) (Child, HasIntensity)
    (Child, NormalizeIntensity) (Child, MaxIntensity) (Child, MinIntensity)
    (Child, RangeImageWidth) (Child, RangeImageHeight)
    (Child, IsLidarData) (Child, LidarClassification) (Child, DeletedClassification))

NBP_ELEMENT(VoxelTreeTranslation,  "Translation",           NBP_LOWER_XYZ)
NBP_ELEMENT(VoxelTreeRotation,     "Rotation",              NBP_LOWER_XYZ)
NBP_ELEMENT(VoxelTreeScale,        "Scale",                 NBP_LOWER_XYZ)
NBP_ELEMENT(Color,                 "Color",                 (Double, R, "R") (Double, G, "G") (Double, B, "B"))
NBP_ELEMENT(Registered,            "Registered",            (Int, Value, "Value"))
NBP_ELEMENT(Selected,              "Selected",              (Int, Value, "Value"))
NBP_ELEMENT(Group,                 "Group",                 (Text, Value, "Value"))
NBP_ELEMENT(RelativePath,          "RelativePath",          (Text, Value, "Value"))
NBP_ELEMENT(NumPoints,             "NumPoints",             (Text, Value, "Value")) // May exceed 32 bits.
NBP_ELEMENT(HasRGB,                "HasRGB",                (Int, Value, "Value"))
NBP_ELEMENT(HasNormals,            "HasNormals",            (Int, Value, "Value"))
NBP_ELEMENT(HasIntensity,          "HasIntensity",          (Int, Value, "Value"))
NBP_ELEMENT(NormalizeIntensity,    "NormalizeIntensity",    (Int, Value, "Value"))
NBP_ELEMENT(MaxIntensity,          "MaxIntensity",          (Double, Value, "Value"))
NBP_ELEMENT(MinIntensity,          "MinIntensity",          (Double, Value, "Value"))
NBP_ELEMENT(RangeImageWidth,       "RangeImageWidth",       (Int, Value, "Value"))
NBP_ELEMENT(RangeImageHeight,      "RangeImageHeight",      (Int, Value, "Value"))
NBP_ELEMENT(IsLidarData,           "IsLidarData",           (Int, Value, "Value"))
NBP_ELEMENT(LidarClassification,   "LidarClassification",   (Text, Value, "Value"))
NBP_ELEMENT(DeletedClassification, "DeletedClassification", (Text, Value, "Value"))

// clang-format on
} // namespace Varnholt::Stratavox
