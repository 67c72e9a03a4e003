#pragma once

#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/MeasurementElements.h>

/// Display and unit settings, points of reference and cameras.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(UnitType,             "UnitType",             (Int, Value, "Value", 1) (Int, IsSurveyMode, "IsSurveyMode"))
NBP_ELEMENT(UnitPrecision,        "UnitPrecision",        (Int, Value, "Value", 3))
NBP_ELEMENT(AutoUnitAdapt,        "AutoUnitAdapt",        (Int, Value, "Value"))
NBP_ELEMENT(PreviewImage,         "PreviewImage",         (Int, ImageSize, "ImageSize"))
NBP_ELEMENT(ShowMirrorBall,       "ShowMirrorBall",       (Int, Value, "Value"))
NBP_ELEMENT(ColorDisplayMode,     "ColorDisplayMode",     (Int, Value, "Value"))
NBP_ELEMENT(GlobalTransformation, "GlobalTransformation", NBP_MATRIX_BY_COLUMNS)
NBP_ELEMENT(ShowAnnotations, "ShowAnnotations",
    (Int, ShowMeasurements, "ShowMeasurements", 1) (Int, ShowNotes, "ShowNotes", 1) (Int, ShowTags, "ShowTags", 1))

NBP_ELEMENT(BackgroundColor, "BackgroundColor", (Child, SimpleGradient) (Omissible))
NBP_ELEMENT(SimpleGradient,  "SimpleGradient",  (List, ColorRGBA))
NBP_ELEMENT(ColorRGBA,       "ColorRGBA",       (Double, R, "r") (Double, G, "g") (Double, B, "b") (Double, A, "a"))

// Points of reference, and the names of the axes
NBP_ELEMENT(GeoReference,           "GeoReference",           (Child, Origin) (Omissible))
NBP_ELEMENT(LastActiveGeoReference, "LastActiveGeoReference", (Child, Origin) (Omissible))
NBP_ELEMENT(GridOrigin,             "GridOrigin",             (Child, Origin) (Omissible))
NBP_ELEMENT(Origin,                 "Origin",                 NBP_UPPER_XYZ)
NBP_ELEMENT(CoordLabel,             "CoordLabel",             (Child, Label) (Omissible))
NBP_ELEMENT(Label,                  "Label",                  (Text, X, "X") (Text, Y, "Y") (Text, Z, "Z"))

// The navigation cameras. A saved view's camera holds the same three points.
NBP_ELEMENT(TarvixCamera, "TarvixCamera",
    (Child, Eye) (Child, Center) (Child, Up) (Child, ProjectionType)
    (Omissible))
NBP_ELEMENT(TarvixHomeCamera, "TarvixHomeCamera",
    (Child, Eye) (Child, Center) (Child, Up) (Child, ProjectionType)
    (Child, LeftFOV) (Child, RightFOV) (Child, BottomFOV) (Child, TopFOV) (Child, OrthoWidth) (Child, OrthoHeight)
    (Omissible))
NBP_ELEMENT(Eye,            "Eye",            NBP_UPPER_XYZ)
NBP_ELEMENT(Center,         "Center",         NBP_UPPER_XYZ)
NBP_ELEMENT(Up,             "Up",             NBP_UPPER_XYZ)
NBP_ELEMENT(ProjectionType, "ProjectionType", (Int, Value, "Value", 1))
NBP_ELEMENT(LeftFOV,        "leftFOV",        (Double, Value, "Value", 45))
NBP_ELEMENT(RightFOV,       "rightFOV",       (Double, Value, "Value", 45))
NBP_ELEMENT(BottomFOV,      "bottomFOV",      (Double, Value, "Value", 45))
NBP_ELEMENT(TopFOV,         "topFOV",         (Double, Value, "Value", 45))
NBP_ELEMENT(OrthoWidth,     "orthoWidth",     (Double, Value, "Value", 1024))
NBP_ELEMENT(OrthoHeight,    "orthoHeight",    (Double, Value, "Value", 1024))

// The active viewport's camera
NBP_ELEMENT(ActiveViewport, "ActiveViewport", (Child, AlArcBallCamera) (Omissible))
NBP_ELEMENT(AlArcBallCamera, "alArcBallCamera",
    (Child, Orientation) (Child, Center) (Child, Distance) (Child, Orthographic) (Child, Visible) (Child, NodeName)
    (Child, NearPlane) (Child, FarPlane) (Child, FieldOfView) (Child, UpAxis)
    (Omissible))
NBP_ELEMENT(Orientation,  "Orientation",  NBP_LOWER_XYZ (Double, W, "w"))
NBP_ELEMENT(Distance,     "Distance",     (Double, Value, "Value"))
NBP_ELEMENT(Orthographic, "Orthographic", (Int, Value, "Value"))
NBP_ELEMENT(NearPlane,    "NearPlane",    (Double, Value, "Value"))
NBP_ELEMENT(FarPlane,     "FarPlane",     (Double, Value, "Value"))
NBP_ELEMENT(FieldOfView,  "FieldOfView",  (Double, Value, "Value"))
NBP_ELEMENT(UpAxis,       "UpAxis",       (Int, Value, "Value"))

// clang-format on
} // namespace Varnholt::Stratavox
