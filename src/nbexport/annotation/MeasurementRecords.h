#pragma once

#include <nbexport/annotation/AttachedProject.h>
#include <nbexport/annotation/endpoints/NBEndpoint.h>
#include <nbexport/annotation/endpoints/SnapFrame.h>
#include <nbexport/foundation/geometry/NBIndexedTriangleMesh.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Project {

/// What a project file says of every measurement. Where it says nothing, the measurement keeps its own default.
struct MeasurementNodeRecord
{
    bool visible = true;
    std::optional<std::wstring> nodeName;
    std::optional<NBVector4f> textColour;
    std::optional<NBVector4f> lineColour;
    std::optional<NBVector4f> fillColour;
    std::optional<std::int32_t> precision;
    std::optional<std::int32_t> units;
    std::wstring path;
    bool hasConverted = false;
    std::optional<std::int32_t> measurementSource;
    std::wstring guid;
    std::wstring relate25DGuid;
    Annotation::AnnotationInfo info;
    bool hasAnnotationInfo = false; ///< Without it only the identifier of `info` is the file's.
};

struct NoteRecord : MeasurementNodeRecord
{
    std::wstring text;
    std::wstring description;
    NBVector3d position;
};

struct DistanceRecord : MeasurementNodeRecord
{
    std::shared_ptr<const Annotation::NBEndpoint> firstEndpoint;
    std::shared_ptr<const Annotation::NBEndpoint> secondEndpoint;
    std::shared_ptr<const SnapFrame> snapFrame;
    SnapMode snapMode = SnapMode::Automatic;
    SnapAxis snapAxis = SnapAxis::Z;
    std::optional<NBVector3d> snapReferencePoint;
};

struct SinglePointRecord : MeasurementNodeRecord
{
    std::shared_ptr<const Annotation::NBEndpoint> endpoint;
};

struct AngleRecord : MeasurementNodeRecord
{
    NBVector3d pick1;
    NBVector3d pick2;
    NBVector3d pick3;
};

struct PickRecord : MeasurementNodeRecord
{
    NBVector3d position;
};

struct AdvancedRecord : MeasurementNodeRecord
{
    NBVector3d pick1;
    NBVector3d pick2;
    NBVector3d normal1;
    NBVector3d normal2;
    std::int32_t showStyle = 0;
};

struct MarkupRecord
{
    bool visible = true;
    std::wstring scanId;
    std::int32_t style = 0;
    NBVector4f fillColour;
    Annotation::AnnotationInfo info;
    std::vector<NBVector3d> positions;
    std::vector<NBVector3d> normals;                        ///< One for each position.
    std::vector<NBIndexedTriangleMesh::Triangle> triangles; ///< Every index names a position.
};

/// The annotations of a project file as plain records, in world coordinates. Copies share endpoints and frames.
struct MeasurementRecords
{
    std::vector<NoteRecord> notes;
    std::vector<DistanceRecord> distances;
    std::vector<SinglePointRecord> singlePoints;
    std::vector<AngleRecord> angles;
    std::vector<PickRecord> picks;
    std::vector<AdvancedRecord> advanced;
    std::vector<MarkupRecord> markups;
    std::vector<AttachedProject> attachedProjects;
};

} // namespace Varnholt::Stratavox::Project
