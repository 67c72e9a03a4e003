/*
 * Tests how saved layers, classifications, deletions, clips and limit boxes turn into records and
 * selection volumes. Helpers build XML fragments, often a valid one changed in a single spot, and
 * load wraps them in a project document for ProjectSegments. Some tests compare the records,
 * others build an OperationTree or a PointClipNode from them and ask whether points lie inside the
 * volume. A refused segment section leaves nothing behind, whereas the limit box reader skips the
 * bad box and keeps the good one.
 */
#include <nbexport/project/readers/ProjectSegments.h>

#include <nbexport/engine/selection/OperationTree.h>
#include <nbexport/engine/selection/PointClipNode.h>
#include <nbexport/project/readers/ClipReader.h>
#include <nbexport/project/readers/ProjectLimitBoxes.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>

#include <support/ProjectXml.h>
#include <support/SegmentXml.h>
#include <support/Vectors.h>

namespace Varnholt::Stratavox::Project {
namespace {

using namespace Testing;
using namespace Testing::SegmentXml;
using testing::ElementsAre;
using testing::HasSubstr;

// Sides of 4, 2 and 1 differ, so swapped axes would show in a comparison.
const NBBox kBox({0, 0, 0}, {4, 2, 1});
const std::string kBall = sphere({}, 1);

// The document ends with this call while callers go on using the reader, so what the reader hands
// out later must not depend on the document.
NBCode load(ProjectSegments& reader, const std::string& managers)
{
    const auto document = parseProjectXml(element("Varnholt", element("PointCloudSegmentList", managers)));
    return reader.load(document->getVarnholt()->getPointCloudSegmentList());
}

// For input that must be accepted. A refusal is reported with the reader's problem text, but the
// calling test goes on.
PointCloudSegmentsNode read(const std::string& managers)
{
    ProjectSegments reader;
    EXPECT_EQ(load(reader, managers), NBCode::Success) << reader.getProblem();
    return reader.getSegments();
}

// Changes the first occurrence alone. The text must contain it: otherwise find gives npos and
// replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

TEST(SegmentReaders, ReadLayersAndClasses)
{
    // Locked is 2 here and must still read as true.
    const PointCloudSegmentsNode segments = read(regions(R"(
        <Layer Id="L1" Name="Tank" Index="4" Visible="0" Locked="2" Removed="1"><Color R="1" G="0.5" B="0.25"/>
            <SelectionBounds><Min X="0" Y="0" Z="0"/><Max X="4" Y="2" Z="1"/></SelectionBounds></Layer>)") +
                                                 R"(
        <ClassificationManager><Classification Id="65538" Name="Ground" Visible="1"><Color G="1"/></Classification>
            <Classification Id="7" Locked="1"/></ClassificationManager>)");

    ASSERT_EQ(segments.layers.size(), 1U);
    // FieldsAre matches by position and needs a matcher for every field, so a change to the
    // record's fields has to be repeated here.
    EXPECT_THAT(segments.layers[0],
                testing::FieldsAre(NBVector3f(1, 0.5F, 0.25F), kBox, L"Tank", 4, false, L"L1", true, true, testing::_));
    // The id 65538 reads as 2, which is 65538 - 65536, its lower 16 bits. Colour parts that are
    // absent are 0, and a missing name is empty.
    EXPECT_THAT(segments.classifications,
                ElementsAre(testing::FieldsAre(2, L"Ground", true, false, true, NBVector3f(0, 1, 0)),
                            testing::FieldsAre(7, L"", false, true, false, NBVector3f())));
    // Sections absent from the file stay unset instead of becoming empty records.
    EXPECT_FALSE(segments.deleteRegions || segments.clipManager);
}

// The multi selection stands alone in its leaf and gets order 0, although a 3 was written. Its
// rectangle keeps the 5, and count covers the rectangle and both balls.
TEST(SegmentReaders, OnlyMembersOfAMultiSelectionKeepTheirOrder)
{
    const std::string members = replaced(rectangle(kBox), " ", R"( SelectionOrder="5")") + kBall + kBall;
    const auto segments = read(deletions(leaf(replaced(multi(members), " ", R"( SelectionOrder="3")"))));

    const auto& selection = dynamic_cast<const MultiSelectionNode&>(*segments.deleteRegions->selection);
    EXPECT_EQ(selection.order, 0);
    EXPECT_EQ(selection.count, 3);
    EXPECT_EQ(selection.spheres.size(), 2U);
    EXPECT_EQ(selection.rectangles.at(0).order, 5);
}

// The planes must supply the corners both when there are no points and when there is just one of
// the six. For example, (5, 1, 2) is where the sides y = 1 and x + 2y = 7 meet the cap z = 2. The
// three lower corners come first, then the upper ones in the same order, and the stray x of 9 must
// not appear.
TEST(SegmentReaders, APrismWithoutAllItsCornersGetsThemFromItsPlanes)
{
    for (const std::string points : {"", R"(<Points><Position x="9"/></Points>)"}) {
        const std::string volume = replaced(prism({{{1, 1}, {5, 1}, {1, 3}}}, 2, 6), "</Volume>", points + "</Volume>");
        const auto segments = read(clips(clip(true, {lasso(volume)})));
        EXPECT_THAT(segments.clipManager->clips.at(0).lassos.at(0).volumes.at(0).corners,
                    ElementsAre(IsNear({5, 1, 2}), IsNear({1, 3, 2}), IsNear({1, 1, 2}), IsNear({5, 1, 6}),
                                IsNear({1, 3, 6}), IsNear({1, 1, 6})));
    }
}

// Empty sections and parts without effect must load. Operation 7 passes with an empty right side,
// planes that are all zero pass while the limit box is not enabled, and a huge MaxDepth passes in
// an octree without cells.
TEST(SegmentReaders, WhatIsHarmlessToLeaveOutMayBeAbsent)
{
    const std::string zeroPlanes = planes("LimitBoxPlanes", Planes(9));
    for (const std::string& managers : std::vector<std::string>{
             "<RegionManager/><DeleteRegionManager/><ClipManager/><ClassificationManager/>",
             "<RegionManager><DefaultLayer/></RegionManager>",
             regions("<Layer><SelectionBounds/></Layer>"),
             "<ClipManager><MultiSpatialFilter/></ClipManager>",
             clips("<ClipNode/>"),
             deletions(combine(7, leaf(kBall), {})),
             deletions(leaf("<SphereSelection><SphereInfo><SphereLists/></SphereInfo></SphereSelection>")),
             deletions(leaf(sphere({}, 1, zeroPlanes + "<BoundingBox/><ClipFilters/>"))),
             deletions(leaf(R"(<OctreeSelection><OctreeInfo Size="1" MaxDepth="4000000000"/></OctreeSelection>)")),
         }) {
        // A failure inside read shows the reader's problem but not the input, which this trace
        // adds.
        SCOPED_TRACE(managers);
        read(managers);
    }
}

// Each case pairs a fragment with a part of the expected problem text, so a refusal for another
// reason fails the test too.
TEST(SegmentReaders, RefuseWhatCannotBeEvaluated)
{
    const auto deleted = [](const std::string& selection) { return deletions(leaf(selection)); };
    // The element number agrees with the three cells. The cases below break one thing at a time:
    // no size, a number far beyond the data, a number too small, or extra characters ahead of the
    // data.
    const std::string cells = octree(R"(Size="1" MaxDepth="2" ElementNumber="3")", {1, 2, 3});
    const std::string triangle = prism({{{0, 0}, {1, 0}, {0, 1}}}, 0, 1);
    const std::vector<std::pair<std::string, std::string>> cases{
        {deletions({R"(LeafNode="1")", {}}), "ImpFilter"},
        {deletions(combine(3, leaf(kBall), leaf(kBall))), "unknown operation"},
        {deleted("<RectangleSelection/>"), "VolumeInfo"},
        {deleted("<LassoSelection><VolumeInfo/></LassoSelection>"), "VolumeLists"},
        {deleted("<PlaneSelection/>"), "PlaneInfo"},
        {deleted("<MultiPlaneSelection/>"), "PlaneList"},
        {deleted("<SphereSelection><SphereInfo/></SphereSelection>"), "SphereLists"},
        {deleted("<MultiSelection/>"), "MultiSelectionList"},
        {deleted(multi("<OctreeSelection/>")), "OctreeInfo"},
        {deleted(lasso("<Volume/>")), "Planes"},
        {deleted(lasso(element("Volume", planes("Planes", Planes(4))))), "five planes"},
        {deleted(element("RectangleSelection", element("VolumeInfo", element("VolumeLists", triangle)))), "two prisms"},
        {deleted(multiPlane({})), "no plane"},
        {deleted(multiPlane({{1, 0, 0, NAN}})), "not finite"},
        {deleted(plane({}, 1)), "no normal"},
        {deleted(sphere({}, INFINITY)), "not finite"},
        {deleted(sphere({}, 1, value("LimitBoxEnabled", "1"))), "six planes"},
        {deleted(sphere({}, 1, "<GlobalTransform/>")), "singular"},
        {deleted(sphere({}, 1, "<TreeLists><Tree/></TreeLists>")), "FileId"},
        {deleted(replaced(cells, R"(Size="1")", "")), "cell size"},
        {deleted(replaced(cells, R"(Number="3")", R"(Number="2000000000")")), "more cells"},
        {deleted(replaced(cells, R"(Number="3")", R"(Number="2")")), "damaged"},
        {deleted(replaced(cells, R"(Data=")", R"(Data="AAAA)")), "damaged"},
        {clips("<ClipNode><AllGeometryVolumeFilters/></ClipNode>"), "ClipOutSide"},
        {clips(clip(false, {lasso(triangle), lasso(triangle)}, {sidesOf(kBox)})), "limit box"},
        {clips(clip(false, {""})), "no geometry"},
    };
    for (const auto& [managers, problem] : cases) {
        ProjectSegments reader;
        // A valid layer goes first. The later failure must discard it as well, so a caller never
        // sees half of a section.
        EXPECT_EQ(load(reader, regions(layer({})) + managers), NBCode::Failure) << managers;
        EXPECT_THAT(reader.getProblem(), HasSubstr(problem)) << managers;
        EXPECT_TRUE(reader.getSegments().layers.empty());
    }
}

// Each edit nests the ones before it in its left child, so the tree is 4000 levels deep. Reading
// and evaluating it must not depend on the tree being shallow.
TEST(SegmentReaders, ThousandsOfEditsInARowAreEvaluated)
{
    constexpr int kEdits = 4000;
    std::string tree;
    // Counting down puts the ball at x = 4000 outermost and the ball at x = 1 at the deepest
    // level.
    for (int i = kEdits; i > 0; --i)
        tree += std::string("<LeftChildNode OperationFlag=\"0\">") +
                element("RightChildNode", leaf(sphere({1.0 * i, 0, 0}, 0.25)).children, leaf({}).attributes);
    for (int i = 0; i < kEdits; ++i)
        tree += "</LeftChildNode>";

    // The segments are a temporary that ends with this statement, so the volume has to be taken
    // from the tree within it.
    const SelectionVolume deleted =
        OperationTree(*read(deletions({R"(LeafNode="0")", tree})).deleteRegions).getVolume();
    // Ball 1 lies deepest and ball 4000 at the top, so both ends of the nesting were evaluated.
    EXPECT_TRUE(deleted.contains({1, 0, 0}, {}) && deleted.contains({kEdits, 0, 0}, {}));
    // The point is 0.5 away from the centres at 1 and 2, beyond the radius of 0.25.
    EXPECT_FALSE(deleted.contains({1.5, 0, 0}, {}));
}

// A clip is moved, saved and read again, and must then keep the same points as before the move. It
// has four filters, of which the lasso alone has no limit box.
TEST(SegmentReaders, ASavedClipReadsBackWithEachFilterInItsOwnLimitBox)
{
    const std::string box = element("Volume", planes("Planes", sidesOf(NBBox({5, 0, 0}, {6, 1, 1}))));
    const std::string typed =
        replaced(plane({0, 0, 1, -3}, 0.5), "<PlaneInfo", value("GeometryVolumeType", "2") + "<PlaneInfo");
    const std::string original =
        replaced(clip(true, {typed, multiPlane({{-1, 0, 0, -2}}), lasso(box), rectangle(kBox)},
                      {sidesOf(NBBox({}, 8)), sidesOf(NBBox({}, 6)), {}, sidesOf(NBBox({}, 3))}),
                 "<ClipOutSide", R"(<TreeList><Tree><FileId Value="A"/></Tree></TreeList><ClipOutSide)");
    PointClipNode first(read(clips(original)).clipManager->clips.at(0));
    // Taken before the move, as the reference for the clip that is read back.
    const SelectionVolume kept = first.getKeptVolume();

    // The same offset is applied twice, yet (1, 1, 0.5) ends at x = 101 and not at 201: the offset
    // counts from the original position and does not add up.
    for (int i = 0; i < 2; ++i)
        first.updateSelectionVolumeByOffset(NBTransform::fromTranslation({100, 0, 0}));
    EXPECT_TRUE(first.getKeptVolume().contains({101, 1, 0.5}, {}));
    CnbpClipNode saved;
    first.onSave(&saved);
    const std::string xml = toXml(saved);
    // What stands before the clip element is cut off, so that the rest can be embedded in a new
    // document.
    const ClipNode node = read(clips(xml.substr(xml.find("<ClipNode")))).clipManager->clips.at(0);

    EXPECT_THAT(node.treeIds, ElementsAre(L"A"));
    EXPECT_EQ(node.planes.at(0).type, 2);
    // The rectangle is the last of four filters, and its order is its index counted from 0.
    EXPECT_EQ(node.rectangles.at(0).order, 3);
    const SelectionVolume keptAgain = PointClipNode(node).getKeptVolume();
    // One point for each filter in turn: on the plane z = 3, beyond x = -2, in the lasso's box and
    // in the rectangle.
    for (const NBVector3d& point : std::vector<NBVector3d>{{0, 0, 3}, {-2.5, 0, 0}, {5.5, 0.5, 0.5}, {1, 1, 0.5}})
        EXPECT_TRUE(kept.contains(point, {}) && keptAgain.contains(point, {})) << point;
    // The limit boxes are cubes around the origin. (5, 0, 3) lies on the plane but outside its
    // cube, which ends at 4; -3.5 is beyond 3, and 2 is beyond 1.5. The third point is above the
    // lasso's box, which ends at z = 1.
    for (const NBVector3d& point : std::vector<NBVector3d>{{5, 0, 3}, {-3.5, 0, 0}, {5.5, 0.5, 1.5}, {2, 1, 0.5}})
        EXPECT_FALSE(kept.contains(point, {}) || keptAgain.contains(point, {})) << point;
}

// An octree in a clip raises filterCount, but forEachFilter does not visit it. The count can
// therefore exceed the number of visits.
TEST(SegmentReaders, AnOctreeFilterIsCountedButHasNoRecord)
{
    CnbpClipNode element;
    element.addClipOutSide();
    element.addAllGeometryVolumeFilters()->addGeometryVolumeFilter()->addOctreeSelection();
    std::vector<ClipNode> nodes;
    readClipNode(&element, nodes);

    EXPECT_EQ(nodes.at(0).filterCount, 1);
    nodes[0].forEachFilter([](const auto&, const auto&) { ADD_FAILURE(); });
}

TEST(LimitBoxReader, SkipsAMalformedBoxAndSaysSo)
{
    const std::string good = limitBox(NBOrientedBoundingBox(kBox), R"(NodeName="Hall" Visible="1")");
    // The three variants have an extra empty face, a vertex under another tag and a coordinate
    // that is not a number.
    for (const std::string& bad : {replaced(good, "<Face", "<Face/><Face"), replaced(good, "<Vertex", "<Other"),
                                   replaced(good, R"(x="0")", R"(x="nan")")}) {
        const auto document = parseProjectXml(element("Varnholt", element("LimitBoxes", bad + good)));
        ProjectLimitBoxes reader;
        // The code reports the skipped box even though the good box behind it was read.
        EXPECT_EQ(reader.load(document->getVarnholt()->getLimitBoxes()), NBCode::Failure);
        ASSERT_EQ(reader.getBoxes().size(), 1U);
        EXPECT_THAT(reader.getBoxes()[0].getNode(), testing::FieldsAre(testing::_, true, L"Hall", false));
        EXPECT_EQ(reader.getBoxes()[0].getNode().faces[0].points[1], NBVector3d(4, 0, 1));
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Project
