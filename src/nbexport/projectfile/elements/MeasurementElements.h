/*
 * Declares measurements as rows of attributes and child slots, which ElementType keeps in the
 * order given here. A measurement is the parent, and its data hangs below it: simple properties
 * such as Precision are elements with a "Value", and points carry coordinates. A pick can lead on
 * through Position, CylinderEndPoint and Cylinder to the quality of the fit. A parent may be
 * declared before its child's class, because a slot reaches the child's type through a function.
 * Types are found by their exact tag, case included, so "alNote" and "Angle" must keep their
 * spelling.
 */
#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/TransformElements.h>

/// Notes and measurements, in 3D and 2.5D, with their properties, endpoints and snapping.
namespace Varnholt::Stratavox {
// clang-format off

#define NBP_MEASUREMENT_NODE (Child, Visible) (Child, NodeName)
// The three NB25D elements use this group; a row added here reaches them alone, while one added to
// NBP_MEASUREMENT_NODE reaches all nine measurements. That inner macro is expanded where this one
// is used, so it must still be defined there. ScanId is a child element here, unlike the attribute
// of that name in LocalScanAnnotation. Visible is declared with 1, but valueOf ignores that for an
// absent element: given null and no fallback it returns 0, so a caller that wants 1 has to pass
// it.
#define NBP_MEASUREMENT_NODE_25D NBP_MEASUREMENT_NODE (Child, ScanId) (Child, Relate3DGUID)
// All nine measurements take these rows, the NB25D ones included, so those have slots for both
// Relate25DGUID and Relate3DGUID. Every line but the last needs its closing backslash, or the rows
// after it fall outside the macro. The colours hold r, g and b without alpha; opaqueColorOf
// supplies 1.0 on reading and setColor drops it on writing. GUID is a single child here, but
// AnnotationAttachments and AnnotationTags hold lists of the same class, so a change to its
// declaration affects them too.
#define NBP_MEASUREMENT_PROPERTIES                                                                                     \
    (Child, TextColor) (Child, LineColor) (Child, FillColor) (Child, Precision) (Child, Units) (Child, Path)           \
    (Child, MeasurementSource) (Child, HasConverted) (Child, GUID) (Child, Relate25DGUID) (Child, AnnotationInfo)

// Child gives one place and List any number: alNote has one Position where alPick has a list, and
// NB25DAngle lists Pick1_25D and Pick1_Angle but has single places for the second and third.
// Enumerations below are integers whose words count from 1. EndPointType starts at 1,
// ENDPOINT_TYPE_COORD, and 2 is ENDPOINT_TYPE_CYLINDER. Direction in OrthoSnap starts at 0, which
// has no word; X is 1 and Z is 3. Reordering the words would therefore change what a stored number
// means.
NBP_ELEMENT(AlNote, "alNote",
    (Child, Position) (Child, Text) (Child, Description)
    NBP_MEASUREMENT_NODE NBP_MEASUREMENT_PROPERTIES)
NBP_ELEMENT(AlPick, "alPick",
    (List, Position)
    NBP_MEASUREMENT_NODE NBP_MEASUREMENT_PROPERTIES)
NBP_ELEMENT(AlDistance, "alDistance",
    (Child, Pick1) (Child, Pick2)
    NBP_MEASUREMENT_NODE NBP_MEASUREMENT_PROPERTIES
    (Child, OrthoSnap))
NBP_ELEMENT(Angle, "Angle",
    (Child, Pick1) (Child, Pick2) (Child, Pick3)
    NBP_MEASUREMENT_NODE NBP_MEASUREMENT_PROPERTIES)
NBP_ELEMENT(Advanced, "Advanced",
    (Child, Pick1) (Child, Pick2) (Child, Normal1) (Child, Normal2) (Child, ShowStyle)
    NBP_MEASUREMENT_NODE NBP_MEASUREMENT_PROPERTIES)
NBP_ELEMENT(SinglePointMeasurement, "SinglePointMeasurement",
    (Child, Pick1)
    NBP_MEASUREMENT_NODE NBP_MEASUREMENT_PROPERTIES)

// The 2.5D measurements are kept in the tree, but no annotation is made from them.
NBP_ELEMENT(NB25DNote, "NB25DNote",
    (Child, Position) (Child, Pick_Angle) (Child, Text) (Child, Description)
    NBP_MEASUREMENT_NODE_25D NBP_MEASUREMENT_PROPERTIES)
NBP_ELEMENT(NB25DDistance, "NB25DDistance",
    (Child, Pick1) (Child, Pick2)
    (Child, Pick1_25D) (Child, Pick2_25D)
    (Child, Pick1_Angle) (Child, Pick2_Angle)
    NBP_MEASUREMENT_NODE_25D NBP_MEASUREMENT_PROPERTIES)
NBP_ELEMENT(NB25DAngle, "NB25DAngle",
    (Child, Pick1) (Child, Pick2) (Child, Pick3)
    (List, Pick1_25D) (Child, Pick2_25D) (Child, Pick3_25D)
    (List, Pick1_Angle) (Child, Pick2_Angle) (Child, Pick3_Angle)
    NBP_MEASUREMENT_NODE_25D NBP_MEASUREMENT_PROPERTIES)

// Properties
NBP_ELEMENT(Visible,           "Visible",           (Int, Value, "Value", 1))
NBP_ELEMENT(NodeName,          "NodeName",          (Text, Value, "Value"))
NBP_ELEMENT(Path,              "Path",              (Text, Value, "Value"))
NBP_ELEMENT(Text,              "Text",              (Text, Value, "Value"))
NBP_ELEMENT(Description,       "Description",       (Text, Value, "Value"))
NBP_ELEMENT(Precision,         "Precision",         (Int, Value, "Value"))
NBP_ELEMENT(Units,             "Units",             (Int, Value, "Value"))
NBP_ELEMENT(MeasurementSource, "MeasurementSource", (Int, Value, "Value"))
NBP_ELEMENT(HasConverted,      "HasConverted",      (Int, Value, "Value"))
NBP_ELEMENT(ShowStyle,         "ShowStyle",         (Int, Value, "Value"))
NBP_ELEMENT(GUID,              "GUID",              (Text, Value, "Value"))
NBP_ELEMENT(Relate25DGUID,     "Relate25DGUID",     (Text, Value, "Value"))
NBP_ELEMENT(Relate3DGUID,      "Relate3DGUID",      (Text, Value, "Value"))
NBP_ELEMENT(ScanId,            "ScanId",            (Text, Value, "Value"))
NBP_ELEMENT(TextColor,         "TextColor",         (Double, R, "r") (Double, G, "g") (Double, B, "b"))
NBP_ELEMENT(LineColor,         "LineColor",         (Double, R, "r") (Double, G, "g") (Double, B, "b"))
NBP_ELEMENT(FillColor,         "FillColor",         (Double, R, "r") (Double, G, "g") (Double, B, "b"))

// Picked points. The "Position" of a pick is the endpoint that the point came from.
NBP_ELEMENT(Pick1,       "Pick1",       NBP_LOWER_XYZ (Child, Position))
NBP_ELEMENT(Pick2,       "Pick2",       NBP_LOWER_XYZ (Child, Position))
NBP_ELEMENT(Pick3,       "Pick3",       NBP_LOWER_XYZ)
NBP_ELEMENT(Normal1,     "Normal1",     NBP_LOWER_XYZ)
NBP_ELEMENT(Normal2,     "Normal2",     NBP_LOWER_XYZ)
NBP_ELEMENT(Pick1_25D,   "Pick1_25D",   NBP_LOWER_XYZ)
NBP_ELEMENT(Pick2_25D,   "Pick2_25D",   NBP_LOWER_XYZ)
NBP_ELEMENT(Pick3_25D,   "Pick3_25D",   NBP_LOWER_XYZ)
NBP_ELEMENT(Pick_Angle,  "Pick_Angle",  (Double, X, "x") (Double, Y, "y"))
NBP_ELEMENT(Pick1_Angle, "Pick1_Angle", (Double, X, "x") (Double, Y, "y"))
NBP_ELEMENT(Pick2_Angle, "Pick2_Angle", (Double, X, "x") (Double, Y, "y"))
NBP_ELEMENT(Pick3_Angle, "Pick3_Angle", (Double, X, "x") (Double, Y, "y"))

// Endpoints: a coordinate, which may have been snapped to a fitted cylinder.
NBP_ELEMENT(Position, "Position",
    NBP_LOWER_XYZ
    (Enum, EndPointType, "EndPointType", 1, UnlessDefault, L"ENDPOINT_TYPE_COORD", L"ENDPOINT_TYPE_CYLINDER")
    (Child, CylinderEndPoint))
NBP_ELEMENT(CylinderEndPoint, "CylinderEndPoint",
    (Enum, CylinderSnapMode, "CylinderSnapMode", 1, UnlessDefault, L"CSNAP_MODE_CENTER", L"CSNAP_MODE_OUTER")
    (Text, QualityPreviewUUID, "QualityPreviewUUID", L"", UnlessDefault)
    (Child, Cylinder))
NBP_ELEMENT(Cylinder, "Cylinder",
    (Double, Radius, "radius") (Double, Length, "length")
    (Double, CenterX, "CenterX") (Double, CenterY, "CenterY") (Double, CenterZ, "CenterZ")
    (Double, AxisX, "AxisX") (Double, AxisY, "AxisY") (Double, AxisZ, "AxisZ")
    (Child, FEQualityMetric))
// The "R" of a fit holds its covariance matrix.
NBP_ELEMENT(FEQualityMetric, "FEQualityMetric",
    (Double, MeanDistanceDeviation, "meanDistanceDeviation")
    (Double, StandardDistanceDeviation, "standardDistanceDeviation")
    (Double, MeanAngleDeviation, "meanAngleDeviation")
    (Double, StandardAngleDeviation, "standardAngleDeviation")
    (Double, Coverage, "coverage")
    (Child, Rotation))

// Snapping a distance to the axes or planes of a frame
NBP_ELEMENT(OrthoSnap, "OrthoSnap",
    (Enum, Direction, "Direction", 0, UnlessDefault, L"X", L"Y", L"Z")
    (Enum, ResolutionMode, "ResolutionMode", 0, UnlessDefault, L"Axis", L"Plane", L"Auto")
    (Child, SnapCoordinate) (Child, SnapFrame))
NBP_ELEMENT(SnapCoordinate,  "SnapCoordinate",  NBP_LOWER_XYZ)
NBP_ELEMENT(SnapFrame,       "SnapFrame",       (Choice, SnapFrameGlobal) (Choice, SnapFrameFixed))
NBP_ELEMENT(SnapFrameGlobal, "SnapFrameGlobal", (Int, Value, "Value"))
NBP_ELEMENT(SnapFrameFixed,  "SnapFrameFixed",  (Child, Rotation))

// What every annotation carries. The three n of "AnnnotationTags" are the format's.
NBP_ELEMENT(AnnotationInfo, "AnnotationInfo",
    (Text, ID, "ID")
    (Text, Title, "Title", L"", UnlessDefault)
    (Text, Description, "Description", L"", UnlessDefault)
    (Double, SourceX, "SourceX", 0, UnlessDefault)
    (Double, SourceY, "SourceY", 0, UnlessDefault)
    (Double, SourceZ, "SourceZ", 0, UnlessDefault)
    (Child, LocalScanAnnotation) (Child, AnnotationAttachments) (Child, AnnotationTags))
NBP_ELEMENT(AnnotationAttachments, "AnnotationAttachments", (List, GUID))
NBP_ELEMENT(AnnotationTags,        "AnnnotationTags",       (List, GUID))
NBP_ELEMENT(LocalScanAnnotation, "LocalScanAnnotation",
    (Text, ScanId, "ScanId", L"", UnlessDefault)
    (Child, Transform)
    (Omissible))

// clang-format on
} // namespace Varnholt::Stratavox
