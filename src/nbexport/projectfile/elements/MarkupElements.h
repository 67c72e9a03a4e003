#pragma once

#include <nbexport/projectfile/elements/AssetElements.h>
#include <nbexport/projectfile/elements/ElementDeclaration.h>
#include <nbexport/projectfile/elements/MeasurementElements.h>

/// The list of all annotations, markups, attached projects and limit boxes.
namespace Varnholt::Stratavox {
// clang-format off

NBP_ELEMENT(Measurements, "Measurements",
    (List, AlNote) (List, AlDistance) (List, Angle)
    (List, NB25DNote) (List, NB25DDistance) (List, NB25DAngle)
    (List, Advanced) (List, AlPick) (List, NBMarkup) (List, SinglePointMeasurement) (List, AttachedProject))

// A markup is a coloured triangle mesh; a triangle holds three indices into the vertex list.
NBP_ELEMENT(NBMarkup, "NBMarkup",
    (Text, ScanID, "scanID") (Int, Visible, "visible") (Int, Style, "style")
    (Child, FillColor) (Child, AnnotationInfo) (Child, VertexList) (Child, NormalList) (Child, TriangleMesh))
NBP_ELEMENT(VertexList,   "VertexList",   (List, Vertex))
NBP_ELEMENT(NormalList,   "NormalList",   (List, Normal))
NBP_ELEMENT(TriangleMesh, "TriangleMesh", (List, Triangle))
NBP_ELEMENT(Vertex,       "Vertex",       NBP_LOWER_XYZ)
NBP_ELEMENT(Normal,       "Normal",       NBP_LOWER_XYZ)
NBP_ELEMENT(Triangle,     "Triangle",     (Int, V1, "V1") (Int, V2, "V2") (Int, V3, "V3"))

NBP_ELEMENT(AttachedProject, "AttachedProject",
    (Int, Visible, "visible")
    (Child, AnnotationInfo) (Child, FileReference))

// The project gives a limit box by its faces, a saved view by its corners.
NBP_ELEMENT(LimitBoxes, "LimitBoxes", (List, LimitBox))
NBP_ELEMENT(LimitBox, "LimitBox",
    (Int, Visible, "Visible") (Text, NodeName, "NodeName") (Int, FirstTime, "FirstTime")
    (List, Face) (List, Vertex))
NBP_ELEMENT(Face, "Face", (List, Vertex))

// clang-format on
} // namespace Varnholt::Stratavox
