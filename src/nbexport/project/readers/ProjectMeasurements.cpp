/*
 * Turns the annotation elements of a project into records, one list per kind. Six kinds of
 * measurement share one path: readMeasurements reads the common fields, calls the reader for the
 * kind's own fields, and appends the record only when both are done. A child that a measurement
 * cannot do without is fetched through required, whose exception ends that one measurement and is
 * logged. Markups and attached projects take a direct path with no such children. The project
 * pointer is only passed through to the global snap frames.
 */
#include <nbexport/project/readers/ProjectMeasurements.h>

#include <nbexport/annotation/FileEnumerations.h>
#include <nbexport/annotation/endpoints/DesktopCylinderEndpoint.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/MarkupElements.h>
#include <nbexport/projectfile/elements/TransformConversion.h>

#include <stdexcept>

namespace Varnholt::Stratavox::Project {
namespace {

/// Ends the reading of one measurement; its text names the child that is missing.
struct MissingChild : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Call it only from readers that run inside readMeasurements, since that is where MissingChild is
// caught.
template <typename Element>
const Element* required(const Element* element, const char* name)
{
    if (element == nullptr)
        throw MissingChild(name);
    return element;
}

// An absent child gives an empty optional, so it stays distinct from one that holds zero or an
// empty text.
template <typename Element>
std::optional<ElementValue<Element>> optionalValueOf(const Element* element)
{
    return element != nullptr ? std::optional(element->getValue()) : std::nullopt;
}

template <typename Element>
std::optional<NBVector4f> colorOf(const Element* element)
{
    return element != nullptr ? std::optional(opaqueColorOf(*element)) : std::nullopt;
}

template <typename Element>
void readMeasurementCommon(const Element& element, MeasurementNodeRecord& record)
{
    // Without the element the measurement counts as visible.
    record.visible = valueOf(element.getVisible(), 1) != 0;
    record.nodeName = optionalValueOf(element.getNodeName());
    record.lineColour = colorOf(element.getLineColor());
    record.textColour = colorOf(element.getTextColor());
    record.fillColour = colorOf(element.getFillColor());
    record.precision = optionalValueOf(element.getPrecision());
    record.units = optionalValueOf(element.getUnits());
    record.path = valueOf(element.getPath());
    record.hasConverted = valueOf(element.getHasConverted()) != 0;
    record.measurementSource = optionalValueOf(element.getMeasurementSource());
    record.guid = valueOf(element.getGUID());
    record.relate25DGuid = valueOf(element.getRelate25DGUID());
    record.hasAnnotationInfo = element.getAnnotationInfo() != nullptr;
    // Derived from the guid, which must therefore be read before this line.
    record.info.id = NBUUID::CreateFromLegacyString(record.guid);
    record.info.load(element.getAnnotationInfo());
}

DataFit::NBCylinderQualityMetric readCylinderQualityMetric(const CnbpFEQualityMetric& element)
{
    DataFit::NBCylinderQualityMetric metric;
    metric.meanDistanceDeviation = element.getMeanDistanceDeviation();
    metric.standardDistanceDeviation = element.getStandardDistanceDeviation();
    metric.meanAngleDeviation = element.getMeanAngleDeviation();
    metric.standardAngleDeviation = element.getStandardAngleDeviation();
    metric.coverage = element.getCoverage();
    // The Rotation element carries the covariance matrix here, its nine entries passed row by row.
    // Without it the metric keeps its default covariance.
    if (const CnbpRotation* m = element.getRotation()) {
        metric.covariance =
            NBCovariance3D::fromCovarianceMatrix({m->getXx(), m->getXy(), m->getXz(), m->getYx(), m->getYy(),
                                                  m->getYz(), m->getZx(), m->getZy(), m->getZz()});
    }
    return metric;
}

// A missing Cylinder drops the whole measurement, while a missing quality metric only means that
// none is set on the endpoint.
std::unique_ptr<Annotation::NBEndpoint> readCylinderEndpoint(const CnbpCylinderEndPoint& element,
                                                             const NBVector3d& position)
{
    const CnbpCylinder& cylinder = *required(element.getCylinder(), "Cylinder");
    const NBLine3d axis({cylinder.getCenterX(), cylinder.getCenterY(), cylinder.getCenterZ()},
                        {cylinder.getAxisX(), cylinder.getAxisY(), cylinder.getAxisZ()});
    const auto mode = InFile::valueAt(InFile::kCylinderSnapModes, element.getCylinderSnapMode(),
                                      Annotation::CylinderSnapMode::Center);

    auto endpoint =
        std::make_unique<Annotation::DesktopCylinderEndpoint>(NBCylinder(axis, cylinder.getRadius()), mode, position);
    endpoint->setPrimitiveId(NBUUID::CreateFromLegacyString(element.getQualityPreviewUUID()));
    if (const CnbpFEQualityMetric* metric = cylinder.getFEQualityMetric())
        endpoint->setQualityMetric(readCylinderQualityMetric(*metric));
    return endpoint;
}

// The pick itself must not be null, so callers pass it through required. It becomes a cylinder
// endpoint only if its Position says so and has the CylinderEndPoint child; otherwise it is a
// plain coordinate. In both cases the location comes from the pick's own coordinates, not from the
// Position child.
template <typename Pick>
std::unique_ptr<Annotation::NBEndpoint> readEndpoint(const Pick* pick)
{
    const CnbpPosition* origin = pick->getPosition();
    if (origin != nullptr && origin->getEndPointType() == InFile::kCylinderEndpoint &&
        origin->getCylinderEndPoint() != nullptr)
        return readCylinderEndpoint(*origin->getCylinderEndPoint(), vectorOf(pick));
    return std::make_unique<Annotation::NBCoordinateEndpoint>(vectorOf(pick));
}

// A global frame wins if both kinds are present. With neither, the result is null and the distance
// has no snap frame.
std::unique_ptr<SnapFrame> readSnapFrame(const CnbpSnapFrame* element, const NBEngineState* project)
{
    if (element != nullptr && element->getSnapFrameGlobal() != nullptr)
        return std::make_unique<SnapFrameGlobal>(project);
    if (element == nullptr || element->getSnapFrameFixed() == nullptr)
        return nullptr;
    NBRotationMatrix rotation;
    rotationFromElement(element->getSnapFrameFixed()->getRotation(), rotation);
    return std::make_unique<SnapFrameFixed>(rotation);
}

void readDistanceRecord(const CnbpAlDistance& element, DistanceRecord& record, const NBEngineState* project)
{
    record.firstEndpoint = readEndpoint(required(element.getPick1(), "Pick1"));
    record.secondEndpoint = readEndpoint(required(element.getPick2(), "Pick2"));
    const CnbpOrthoSnap* snap = element.getOrthoSnap();
    // A distance without snapping is complete here and keeps the record's default snap values.
    if (snap == nullptr)
        return;
    record.snapFrame = readSnapFrame(snap->getSnapFrame(), project);
    record.snapAxis = InFile::valueAt(InFile::kSnapAxes, snap->getDirection(), record.snapAxis);
    record.snapMode = InFile::valueAt(InFile::kSnapModes, snap->getResolutionMode(), record.snapMode);
    if (snap->getSnapCoordinate() != nullptr)
        record.snapReferencePoint = vectorOf(snap->getSnapCoordinate());
}

void readNoteRecord(const CnbpAlNote& element, NoteRecord& record)
{
    record.text = valueOf(element.getText());
    record.description = valueOf(element.getDescription());
    // The position is the one child whose absence drops a note.
    record.position = vectorOf(required(element.getPosition(), "Position"));
}

void readSinglePointRecord(const CnbpSinglePointMeasurement& element, SinglePointRecord& record)
{
    record.endpoint = readEndpoint(required(element.getPick1(), "Pick1"));
}

void readAngleRecord(const CnbpAngle& element, AngleRecord& record)
{
    record.pick1 = vectorOf(required(element.getPick1(), "Pick1"));
    record.pick2 = vectorOf(required(element.getPick2(), "Pick2"));
    record.pick3 = vectorOf(required(element.getPick3(), "Pick3"));
}

// Both picks are required; the normals and the style are not.
void readAdvancedRecord(const CnbpAdvanced& element, AdvancedRecord& record)
{
    record.pick1 = vectorOf(required(element.getPick1(), "Pick1"));
    record.pick2 = vectorOf(required(element.getPick2(), "Pick2"));
    record.normal1 = vectorOf(element.getNormal1());
    record.normal2 = vectorOf(element.getNormal2());
    record.showStyle = valueOf(element.getShowStyle());
}

void readPickRecord(const CnbpAlPick& element, PickRecord& record)
{
    // Just the first position counts; further ones are not read.
    record.position = vectorOf(required(element.getPositionAt(0), "Position"));
}

// `Context` is whatever a reader needs beyond element and record: nothing for notes, the project
// pointer for distances. The compiler deduces it from the reader and from the trailing arguments,
// so their types must agree exactly.
template <typename Element, typename Record, typename... Context>
void readMeasurements(ChildRange<Element> elements, std::vector<Record>& records,
                      void (*readOwnFields)(const Element&, Record&, Context...), Context... context)
{
    for (const auto* element : elements) {
        try {
            // Built anew for each element and moved into the list last, so a throw cannot leave a
            // half-filled record there. For a distance without Pick2 the first endpoint is read
            // already when required throws "Pick2"; the record is dropped, the log names the
            // element and Pick2, and the loop goes on with the next distance.
            Record record;
            readMeasurementCommon(*element, record);
            readOwnFields(*element, record, context...);
            records.push_back(std::move(record));
        } catch (const MissingChild& missing) {
            NBLog::getLogFile()->addMessage("Skipping a measurement: <" + wideToUtf8(element->name()) +
                                                "> lacks its <" + missing.what() + ">",
                                            false);
        }
    }
}

// Corners are indexes into record.positions, so the vertices must be read first. With four
// positions, corners 0, 1, 3 are kept, while 0, 1, 4 or -1, 0, 1 drop the triangle.
void readTriangles(const CnbpTriangleMesh& element, MarkupRecord& record)
{
    const auto exists = [&](int index) { return index >= 0 && index < std::ssize(record.positions); };
    for (const CnbpTriangle* triangle : element.eachTriangle()) {
        const std::array corners{triangle->getV1(), triangle->getV2(), triangle->getV3()};
        if (std::all_of(corners.begin(), corners.end(), exists))
            std::copy(corners.begin(), corners.end(), record.triangles.emplace_back().begin());
    }
    // The list started empty, so a size below the element's count means that some were dropped.
    // One line is logged however many there were.
    if (std::ssize(record.triangles) < element.getTriangleCount())
        NBLog::getLogFile()->addMessage("Skipping the triangles of a markup whose corners do not exist", false);
}

MarkupRecord readMarkupRecord(const CnbpNBMarkup& element)
{
    MarkupRecord record;
    record.visible = element.getVisible() != 0;
    record.scanId = element.getScanID();
    record.style = element.getStyle();
    record.fillColour = colorOf(element.getFillColor()).value_or(record.fillColour);
    record.info.load(element.getAnnotationInfo());
    if (const CnbpVertexList* vertices = element.getVertexList()) {
        for (const CnbpVertex* vertex : vertices->eachVertex())
            record.positions.push_back(vectorOf(vertex));
    }
    const CnbpNormalList* normals = element.getNormalList();
    // Gives one normal per position, so both lists share their indexes; without a normal list the
    // normals are default vectors. Normals beyond the last position are not read.
    for (std::uint32_t index = 0; index < record.positions.size(); ++index)
        record.normals.push_back(normals != nullptr ? vectorOf(normals->getNormalAt(index)) : NBVector3d());
    if (const CnbpTriangleMesh* triangles = element.getTriangleMesh())
        readTriangles(*triangles, record);
    return record;
}

// Without a file reference the project is still listed, with both paths left at their defaults.
AttachedProject readAttachedProject(const CnbpAttachedProject& element)
{
    AttachedProject project;
    project.setVisible(element.getVisible() != 0);
    project.getInfo().load(element.getAnnotationInfo());
    if (const CnbpFileReference* file = element.getFileReference()) {
        project.path = file->getPath();
        project.relativePath = file->getRelativePath();
    }
    return project;
}

} // namespace

NBCode ProjectMeasurements::load(const CnbpMeasurements* element)
{
    if (element == nullptr)
        return NBCode::Failure;
    // Everything is appended to m_records, so a second load adds to the first.
    readMeasurements(element->eachAlNote(), m_records.notes, readNoteRecord);
    readMeasurements(element->eachAlDistance(), m_records.distances, readDistanceRecord, m_project);
    readMeasurements(element->eachSinglePointMeasurement(), m_records.singlePoints, readSinglePointRecord);
    readMeasurements(element->eachAngle(), m_records.angles, readAngleRecord);
    readMeasurements(element->eachAdvanced(), m_records.advanced, readAdvancedRecord);
    readMeasurements(element->eachAlPick(), m_records.picks, readPickRecord);
    // No try block is needed for these: their readers call neither required nor readEndpoint.
    for (const CnbpNBMarkup* markup : element->eachNBMarkup())
        m_records.markups.push_back(readMarkupRecord(*markup));
    for (const CnbpAttachedProject* attached : element->eachAttachedProject())
        m_records.attachedProjects.push_back(readAttachedProject(*attached));
    return NBCode::Success;
}

} // namespace Varnholt::Stratavox::Project
