/*
 * Takes measurements, markups and attached projects from their XML through loading, saving,
 * cloning, drawing and hit testing. The tests join XML fragments and pass them to open(), which
 * writes and loads a project; at() and valuesOf() then read the result. kEveryKind supplies an
 * example of each measurement kind and kValues the texts these must show, so the two have to be
 * changed together. Loaded measurements are listed by kind and not in document order, which the
 * indexes given to at() depend on.
 */
#include <support/LogCapture.h>
#include <support/RecordingRenderer.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/TestScan.h>
#include <support/UnitScope.h>
#include <support/Vectors.h>

#include <nbexport/annotation/NBMarkup.h>
#include <nbexport/annotation/measurements/AdvancedMeasurement.h>
#include <nbexport/annotation/measurements/SinglePointMeasurement.h>
#include <nbexport/annotation/measurements/alDistanceMeasurement.h>
#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/ProjectDescription.h>
#include <nbexport/projectfile/elements/RootElements.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Project {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using Triangle = NBIndexedTriangleMesh::Triangle;

// Serves as annotation, tag, scan and preview id alike, which lets the tests compare ids that were
// read from different elements.
const std::string kId = "{00000000-0000-0000-0000-0000000000AB}";

/// The global X axis is the world's -Y.
const std::string kFrames = R"(<GeoReference><Origin X="500000" Y="5400000" Z="250"/></GeoReference>
    <GlobalTransformation m12="-1" m21="1" m33="1" m34="10" m44="1"/>)";

/// Ends of a distance: a point, and an upright pipe of radius 1 that is 3 east and 4 north of it.
std::string pointAndPipe(const std::string& mode)
{
    // Seen from Pick1 the pipe's axis is 5 away (3, 4, 5), and its near side 5 - 1 = 4. The mode
    // decides which of the two a distance ends at.
    return R"(<Pick1 x="500000" y="5400000" z="250"/><Pick2 x="500003" y="5400004" z="250">
        <Position EndPointType="ENDPOINT_TYPE_CYLINDER"><CylinderEndPoint CylinderSnapMode=")" +
           mode + R"(" QualityPreviewUUID=")" + kId + R"(">
        <Cylinder radius="1" CenterX="500003" CenterY="5400004" CenterZ="250" AxisZ="1">
        <FEQualityMetric coverage="0.75" meanAngleDeviation="0.125"><R xx="2" xy="0.5" zy="0.25"/></FEQualityMetric>
        </Cylinder></CylinderEndPoint></Position></Pick2>)";
}

// The expected texts follow from these numbers. Angle has its vertex at Pick2, between the x and y
// directions: 90 degrees. The pipe of radius 0.05 gives a diameter of 0.10. The snapped distance
// reads 1.50, the gap in y between Pick1 and its SnapCoordinate. Elements and attributes left out,
// such as the y of a Position, count as zero.
const std::string kEveryKind = R"(<Measurements>
    <Advanced><Pick1 y="5" z="1"/><Pick2 x="4" y="4" z="3"/><Normal1 x="2"/><Normal2 x="-1" y="1"/><ShowStyle Value="1"/></Advanced>
    <alPick><Position x="1" y="2" z="3"/><Position x="9"/><Visible Value="0"/><GUID Value=")" +
                               kId + R"("/></alPick>
    <SinglePointMeasurement><Pick1 x="1"><Position EndPointType="ENDPOINT_TYPE_CYLINDER">
        <CylinderEndPoint><Cylinder radius="0.05" AxisX="1"/></CylinderEndPoint></Position></Pick1></SinglePointMeasurement>
    <alDistance>)" + pointAndPipe("CSNAP_MODE_OUTER") +
                               R"(<OrthoSnap Direction="Y" ResolutionMode="Plane">
        <SnapCoordinate x="500000" y="5400001.5" z="250"/><SnapFrame><SnapFrameFixed><R xx="0" xy="-1" yx="1" yy="0"/>
        </SnapFrameFixed></SnapFrame></OrthoSnap></alDistance>
    <alNote><Position x="7"/><Text Value="Leak"/><Description Value="Since May"/><NodeName Value="n1"/>
        <Precision Value="4"/><Units Value="19"/><Path Value="a/b"/><MeasurementSource Value="2"/><HasConverted Value="1"/>
        <FillColor r="0.5"/></alNote>
    <Angle><Pick1 x="1"/><Pick2/><Pick3 y="1"/><AnnotationInfo ID=")" +
                               kId + R"(" Title="Corner" SourceY="2">
        <AnnnotationTags><GUID Value=")" +
                               kId + R"("/></AnnnotationTags>
        <LocalScanAnnotation ScanId=")" +
                               kId + R"("><tform><T x="6.5"/></tform></LocalScanAnnotation></AnnotationInfo></Angle>
    <NBMarkup visible="1" style="3"><VertexList><Vertex/><Vertex x="1"/><Vertex y="1"/></VertexList>
        <NormalList><Normal z="1"/></NormalList>
        <TriangleMesh><Triangle V2="1" V3="3"/><Triangle V2="1" V3="2"/><Triangle V1="-1"/></TriangleMesh></NBMarkup>
    <AttachedProject visible="0"><FileReference path="/a/b.nbp" relativePath="b.nbp"/></AttachedProject>
    <NB25DNote><Position/></NB25DNote>
    </Measurements>)";

// Gives each test an empty project and a folder to load it from. The helpers work on that one
// project, so references from at() must not be used after the next open().
class ProjectAnnotationsTest : public testing::Test
{
protected:
    // Writes the sections to the same path each time and loads them. A failed assertion leaves
    // this function but not the test that called it.
    void open(const std::string& sections, const std::string& nodes = {})
    {
        // Loading a path that is already open does nothing, so without this a second open() would
        // keep the former content.
        project.unloadProject();
        // With unit adaptation off the texts keep one unit, as kValues expects: 0.10 m is not
        // turned into a smaller unit.
        const std::string xml = "<Nodes>" + nodes + R"(</Nodes><AutoUnitAdapt Value="0"/>)" + sections;
        ASSERT_EQ(openProject(project, writeProject(folder / L"site.nbp", xml)), NBCode::Success);
    }

    template <typename Kind = alMeasurement>
    Kind& at(std::size_t index)
    {
        // Both the index and the type are checked: a missing entry or another kind throws, which
        // fails the test instead of reading a wrong object.
        return dynamic_cast<Kind&>(*project.getMeasurements().at(index));
    }

    // Takes the list as a parameter so that clones, which the project does not hold, can be
    // compared with kValues too.
    static std::vector<std::wstring> valuesOf(const ProjectNodeList<alMeasurement>& measurements)
    {
        std::vector<std::wstring> values;
        for (const auto& measurement : measurements)
            values.push_back(measurement->getValueText());
        return values;
    }

    // Collects the measurements alone, without markups or attached projects, and returns text that
    // open() accepts as a section.
    std::string save()
    {
        CnbpMeasurements element;
        for (const auto& measurement : project.getMeasurements())
            measurement->onSave(&element);
        const std::string xml = toXml(element);
        // Drops what precedes the element, so that the rest can be placed inside another document.
        // If the element were absent, substr() would throw.
        return xml.substr(xml.find("<Measurements"));
    }

    // Ordered by kind as loaded: angle, note, distance, single point, pick, advanced. In
    // kEveryKind these stand in the opposite order.
    const std::vector<std::wstring> kValues{L"90.00\u00B0", L"Leak", L"1.50 m", L"\u00D8 0.10 m", L"", L"45.00\u00B0"};
    UnitScope unit;
    // Declared before project and therefore destroyed after it, so the project's file outlives the
    // project.
    TempFolder folder;
    NBProjectData project;
};

TEST_F(ProjectAnnotationsTest, LoadsEveryKindAndFollowsTheFrames)
{
    open(kFrames + kEveryKind);
    EXPECT_EQ(valuesOf(project.getMeasurements()), kValues);
    EXPECT_EQ(at(0).getInfo().tags, std::vector{NBUUID::CreateFromLegacyString(kId)});
    // The distance's fitted primitive carries the QualityPreviewUUID, which is the same id as the
    // angle's tag.
    EXPECT_EQ(at(2).getFittedPrimitiveIds(), at(0).getInfo().tags);
    EXPECT_EQ(at(2).getNodeName(), L"Distance");
    EXPECT_EQ(at(2).fillColor, NBVector4f(0, 0, 0, 0.75F));
    // Neither the note nor the distance has an id in the document, so each must have been given
    // its own.
    EXPECT_NE(at(1).getId(), at(2).getId());
    EXPECT_EQ(at(4).getId().print(), kId);
    EXPECT_EQ(at(4).getPosition(), NBVector3d(1, 2, 3));
    EXPECT_FALSE(at(4).isVisible());
    // The corner is computed, not stored. Pick1 with normal x gives the plane x = 0, Pick2 (4, 4,
    // 3) with normal (-1, 1, 0) gives y = x. They meet at x = y = 0, and the height 1 is that of
    // Pick1.
    EXPECT_THAT(at(5).getPosition(), IsNear({0, 0, 1}));
    // Pick2 is brought to the corner's height, so the leg runs from (0, 0, 1) to (4, 4, 1). With
    // the first leg along y this makes the 45 degrees.
    EXPECT_THAT(at<AdvancedMeasurement>(5).getResolution().secondLeg(), IsNear({4, 4, 0}));
    // The straight distance between the picks as stored: 4 * 4 + 1 * 1 + 2 * 2 = 21.
    EXPECT_DOUBLE_EQ(at<AdvancedMeasurement>(5).getPickDistance(), std::sqrt(21));
    EXPECT_EQ(project.getAttachedProjects().at(0)->relativePath, NBString("b.nbp"));
    EXPECT_FALSE(project.getAttachedProjects().at(0)->isVisible());

    // Less the origin, Pick2 is (3, 4, 0). The matrix makes x from -y, y from x, and adds 10 to z,
    // which gives (-4, 3, 10).
    EXPECT_EQ(at(2).getBoundingBox(), NBBox({-4, 0, 10}, {0, 3, 10}));
    // Replacing the frame with the identity must move boxes that were computed earlier, back to
    // plain offsets from the origin.
    project.setToGlobalFromWorld({});
    EXPECT_EQ(at(2).getBoundingBox(), NBBox({0, 0, 0}, {3, 4, 0}));

    project.unloadProject();
    EXPECT_EQ(project.getMeasurements().size() + project.getMarkups().size() + project.getAttachedProjects().size(),
              0U);
}

// Axis measures along the snap direction and Plane across it. Turning the global frame makes X run
// along world -Y, so the 3 east and 4 north swap roles: Axis goes from 3 to 4, Plane from 4 to 3.
// Auto gives 4 in both, the larger of the two. Ending at the pipe's surface takes off its radius
// 1. An OrthoSnap without a direction does not snap.
TEST_F(ProjectAnnotationsTest, DistancesMatchTheGeometryInAnyFrame)
{
    const auto snap = [](const std::string& mode) {
        return R"(<OrthoSnap Direction="X" ResolutionMode=")" + mode +
               R"("><SnapFrame><SnapFrameGlobal/></SnapFrame></OrthoSnap>)";
    };
    const std::string center = pointAndPipe("CSNAP_MODE_CENTER");
    const std::string outer = pointAndPipe("CSNAP_MODE_OUTER");
    const struct
    {
        std::string children;
        double plain;
        double turned;
    } cases[] = {
        {center, 5, 5},
        {outer, 4, 4},
        {center + snap("Axis"), 3, 4},
        {center + snap("Plane"), 4, 3},
        {center + snap("Auto"), 4, 4},
        {outer + snap("Axis"), 2, 3},
        {outer + snap("Plane"), 3, 2},
        {center + "<OrthoSnap/>", 5, 5},
    };
    for (const auto& c : cases) {
        for (const bool turned : {false, true}) {
            open((turned ? kFrames : "") + "<Measurements><alDistance>" + c.children + "</alDistance></Measurements>");
            auto& distance = at<alDistanceMeasurement>(0);
            // A snapped one has no reference point in this file, so loading has resolved it already.
            if (distance.getSnapResolver() == nullptr)
                distance.resolveEndpoints();
            EXPECT_NEAR(distance.measuredDistance(), turned ? c.turned : c.plain, 1e-6) << c.children;
        }
    }
}

// Equal value texts would not show that descriptions, tags or quality figures survive, so the
// saved text is searched for those as well.
TEST_F(ProjectAnnotationsTest, SavingAndLoadingGivesTheSameMeasurements)
{
    open(kFrames + kEveryKind);
    const std::string saved = save();
    for (const char* kept :
         {R"(Value="Since May")", R"(<NodeName Value="n1")", R"(<Precision Value="4")", R"(<Units Value="19")",
          R"(<Path Value="a/b")", R"(<MeasurementSource Value="2")", R"(<HasConverted Value="1")",
          R"(<FillColor r="0.5")", R"(Title="Corner" SourceY="2")", R"(<T x="6.5")", "CSNAP_MODE_OUTER",
          R"(coverage="0.75")", R"(meanAngleDeviation="0.125")", R"(<R xx="2" xy="0.5" zy="0.25")",
          R"(Direction="Y" ResolutionMode="Plane")", R"(xy="-1")"})
        EXPECT_THAT(saved, HasSubstr(kept));

    open(kFrames + saved);
    EXPECT_EQ(valuesOf(project.getMeasurements()), kValues);
    // Normal2 was written as (-1, 1, 0) and is kept at unit length, hence 1 / sqrt(2) for y.
    EXPECT_NEAR(at<AdvancedMeasurement>(5).normal2.y, std::sqrt(0.5), 1e-15);
    // Scaling a normal to unit length once more may change its last digit.
    const auto beforeAdvanced = [](const std::string& xml) { return xml.substr(0, xml.find("<Advanced")); };
    // Compared as text, so a second round through loading and saving may not reorder or reformat
    // anything ahead of the first Advanced element.
    EXPECT_EQ(beforeAdvanced(save()), beforeAdvanced(saved));
}

// A clone gets a new id but the same kind and position. It must go on working after its original
// was moved and the project unloaded.
TEST_F(ProjectAnnotationsTest, ClonesAreIndependent)
{
    open(kEveryKind);
    ProjectNodeList<alMeasurement> clones;
    for (const auto& original : project.getMeasurements()) {
        clones.push_back(original->clone());
        EXPECT_NE(clones.back()->getId(), original->getId());
        EXPECT_EQ(clones.back()->getNodeClassName(), original->getNodeClassName());
        EXPECT_EQ(clones.back()->getPosition(), original->getPosition());
        // Moved after the comparison of positions, which would fail otherwise.
        original->transformBy(NBTransform::fromTranslation({1, 2, 3}));
    }
    const DistanceRecord& record = project.getKeptDescription()->measurementRecords.distances.at(0);
    // The record the distance was loaded from keeps its position: moving a measurement does not
    // write back into the kept description. It is read here, before the project is unloaded.
    EXPECT_EQ(record.firstEndpoint->getPosition(), NBVector3d(500'000, 5'400'000, 250));
    project.unloadProject();

    EXPECT_EQ(valuesOf(clones), kValues);
    // Recomputing the boxes makes each clone use its geometry without the project it came from.
    for (const auto& clone : clones)
        clone->updateBoundingBox();
    EXPECT_EQ(valuesOf(clones), kValues);
}

// An incomplete measurement is left out with one message, and open() still expects Success. Seven
// are incomplete. The Advanced with both picks needs no normals, and the empty NBMarkup and
// AttachedProject cause no message.
TEST_F(ProjectAnnotationsTest, SkipsMeasurementsThatLackWhatTheyCannotDoWithout)
{
    const LogCapture log;
    open(R"(<Measurements><alNote/><alPick/><SinglePointMeasurement/><alDistance><Pick1/></alDistance>
        <Angle><Pick1/><Pick2/></Angle><Advanced><Pick2/></Advanced><Advanced><Pick1/><Pick2/></Advanced>
        <SinglePointMeasurement><Pick1><Position EndPointType="ENDPOINT_TYPE_CYLINDER"><CylinderEndPoint/></Position>
        </Pick1></SinglePointMeasurement><NBMarkup/><AttachedProject/></Measurements>)");
    ASSERT_EQ(project.getMeasurements().size(), 1U);
    EXPECT_EQ(at(0).getNodeName(), L"Advanced");
    EXPECT_EQ(log.messages().size(), 7U) << log.text();
    EXPECT_TRUE(log.contains("<SinglePointMeasurement> lacks its <Cylinder>"));
}

// The markup has three vertices. A triangle that names index 3 or -1 is dropped, which leaves (0,
// 1, 2), and the normals are filled up with zero vectors to one for each vertex.
TEST_F(ProjectAnnotationsTest, AMarkupNeverNamesAVertexThatItLacks)
{
    open(kEveryKind);
    NBMarkup& markup = *project.getMarkups().at(0);
    EXPECT_TRUE(markup.styleFlag);
    EXPECT_THAT(markup.mesh.normals, ElementsAre(NBVector3d(0, 0, 1), NBVector3d(), NBVector3d()));
    // Loading once more appends: the new triangle is shifted by the 3 vertices already there and
    // becomes (3, 4, 5). Index 3 stays invalid although the mesh now has such a vertex, as a
    // record is checked against its own vertices.
    markup.load(project.getKeptDescription()->measurementRecords.markups.at(0));
    EXPECT_THAT(markup.mesh.triangles, ElementsAre(Triangle{0, 1, 2}, Triangle{3, 4, 5}));
}

TEST_F(ProjectAnnotationsTest, MeasurementsAreDrawnAndHitWhereTheyAreReprojectedTo)
{
    const std::wstring scan = folder / L"a.nbs";
    // The scan's coordinate system differs from the project's, which is what gives the project a
    // transformation between them.
    writeScan(scan, gridPoints(1, 1, 1), {.lidar = true, .coordinateSystem = L"EPSG:25832"});
    open(R"(<CoordinateSystem Value="EPSG:25833"/><Measurements>
        <alNote><Position x="700000" y="5400000"/></alNote>
        <alDistance><Pick1 x="700000" y="5400000"/><Pick2 x="700002" y="5400001"/>
        <OrthoSnap Direction="X"><SnapFrame><SnapFrameGlobal/></SnapFrame></OrthoSnap></alDistance>
        <SinglePointMeasurement><Pick1 x="700000" y="5400000"><Position EndPointType="ENDPOINT_TYPE_CYLINDER">
        <CylinderEndPoint><Cylinder radius="1" CenterX="700000" CenterY="5400000" AxisZ="1"/></CylinderEndPoint>
        </Position></Pick1></SinglePointMeasurement>
        <Advanced><Pick1 x="700000" y="5400000"/><Pick2 x="700002" y="5400002"/><Normal1 y="1"/><Normal2 x="-1"/>
        <ShowStyle Value="1"/></Advanced></Measurements>)",
         scanXml("a", scan));
    ASSERT_NE(project.getGeoTransformation(), nullptr);
    // The same conversion that the measurements must go through, applied to their common first
    // position.
    NBVector3d center(700'000, 5'400'000, 0);
    ASSERT_TRUE(project.getGeoTransformation()->transform(center, true));
    auto& camera = dynamic_cast<alKovaCamera&>(*project.getActiveCamera());
    // Looking straight down at the converted position puts it at (512, 384), where each
    // measurement is then tested.
    camera.lookAt(center + NBVector3d(0, 0, 10), center, {0, 1, 0});

    RecordingRenderer renderer;
    for (const auto& measurement : project.getMeasurements()) {
        SCOPED_TRACE(wideToUtf8(measurement->getNodeClassName()));
        // Without this, the lines checked below would include those of the measurement before.
        renderer.clear();
        EXPECT_TRUE(measurement->render(camera, &renderer, 1));
        EXPECT_TRUE(measurement->hitTest(512, 384, &camera));
        EXPECT_EQ(measurement->getHoveredIndex(), 0);
        // The stored positions are hundreds of kilometres away, also those of a pipe's circle and a frame's axes.
        for (const auto& line : renderer.shapes(RecordingRenderer::Kind::Line))
            EXPECT_TRUE(line.points.front().equals({512, 384}, 384));
    }

    // The camera now stands at the origin, far from the pipe, and looks along +y. A hit in the
    // middle has to come from sphericalProjection, which sees center from 10 behind it: atan2(10,
    // 0) is 90 degrees, the camera's own direction.
    camera.lookAt({}, {0, 1, 0}, {0, 0, 1});
    auto& single = at<SinglePointMeasurement>(2);
    single.sphericalProjection = [eye = center - NBVector3d(0, 10, 0)](const NBVector3d& point) {
        return SphericalDirection{std::atan2(point.y - eye.y, point.x - eye.x), 0};
    };
    EXPECT_TRUE(single.render(camera, &renderer, 0));
    EXPECT_TRUE(single.hitTest(512, 384, &camera));
}

TEST_F(ProjectAnnotationsTest, DrawsAClosedCircleWithTheChosenDrawer)
{
    RecordingRenderer renderer;
    project.setHardwareRenderer(&renderer);
    const ScreenPass pass(renderer);
    for (const bool antiAliasing : {false, true}) {
        project.getLineDrawers().setAntiAliasing(antiAliasing);
        project.drawCircle({0, 0, 1}, {10, 20, 0}, 5, {}, 2);
        // The last line is taken because the renderer is not cleared between the two rounds.
        const RecordingRenderer::Shape circle = renderer.shapes(RecordingRenderer::Kind::Line).back();
        // 60 segments need 61 points, as the first is repeated to close the circle.
        ASSERT_EQ(circle.points.size(), 61U);
        EXPECT_EQ(circle.points.front(), circle.points.back());
        // An arbitrary point in between, to show that the points lie on the radius 5 around (10,
        // 20) and do not merely start and end together.
        EXPECT_NEAR((circle.points[17] - NBVector2f(10, 20)).length(), 5, 1e-5);
        EXPECT_EQ(circle.stroke.antiAliased, antiAliasing);
    }
}

} // namespace

} // namespace Varnholt::Stratavox::Project
