/*
 * Checks which points of a project reach an export when selections, deletions, clips, classes and
 * limit boxes hide some of them. Each case pairs project XML with a predicate on world positions.
 * The predicate picks from a known grid the points that should remain, and these, moved into
 * output coordinates, must match both the written PTS file and the served points. The PTS exports
 * of one test run in parallel and are joined before any file is read.
 */
#include <nbexport/export/ExportProject.h>

#include <support/ExportedPositions.h>
#include <support/LogCapture.h>
#include <support/SegmentXml.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

#include <deque>
#include <set>
#include <thread>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using namespace Testing::SegmentXml;
using Point = const NBVector3d&;

/// Positions in whole millimetres.
using PointSet = std::multiset<std::array<long, 3>>;

// Rounding to millimetres absorbs the noise of text and matrix arithmetic: 1000.0004 becomes
// 1000000. The order of the points does not matter, but a point that is exported twice or lost
// does, since a multiset keeps duplicates.
PointSet setOf(const std::vector<NBVector3d>& positions)
{
    PointSet set;
    for (Point p : positions)
        set.insert({std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)});
    return set;
}

std::string segments(const std::string& managers)
{
    return element("PointCloudSegmentList", managers);
}

/// Shows what the selection holds, and nothing else.
std::string only(const std::string& selection)
{
    // The false given to `regions` hides the points that lie in no layer; without it they stay
    // visible.
    return segments(regions(layer(R"(Visible="1")", leaf(selection)), false));
}

// Scan A has whole heights such as 1 and scan B has halves such as 1.5, so the fraction tells them
// apart.
bool isOfScanB(Point p)
{
    return p.z != std::floor(p.z);
}

struct Case
{
    const char* name;
    // XML that `open` places after the scans and frames in the project file.
    std::string sections;
    std::function<bool(Point)> isExported; ///< By world position.
};

/// Scan A has a point at every whole metre from (0, 0, 0) to (7, 7, 3), whose class is its x. Scan B is the same file,
/// turned and moved so that its points lie half a metre above those. The project has a geo reference and a transform.
class ProjectVisibility : public testing::Test
{
protected:
    ProjectVisibility()
    {
        // Both scans share this file, and scan B is turned by 90 degrees, so the class of a point
        // of scan B equals its world y instead of its world x.
        for (TestPoint& point : m_points)
            point.classification = static_cast<std::uint8_t>(point.position.x);
        // Splits the 256 points into small containers, so that the border of a selection can cut
        // through some and miss others.
        writeScan(m_folder / L"grid.nbs", m_points, {.pointsPerContainer = 8});
    }

    NBCode open(Project::NBProjectData& project, const std::string& sections) const
    {
        const std::wstring scan = m_folder / L"grid.nbs";
        // Takes (x, y, z) to (7 - y, x, z + 0.5), which keeps scan B above the same square: (1, 2,
        // 3) lands on (5, 1, 3.5).
        const std::string pose = R"(<Translation x="7" y="0" z="0.5"/><Rotation x="0" y="0" z="90"/>)";
        const std::string frames = R"(<GeoReference><Origin X="1000" Y="2000" Z="30"/></GeoReference>
            <GlobalTransformation m12="-1" m21="1" m33="1" m34="4" m44="1" m11="0" m22="0"/>)";
        const std::string scans = element("Nodes", scanXml("A", scan) + scanXml("B", scan, pose));
        return openProject(project, writeProject(m_folder / L"site.nbp", scans + frames + sections));
    }

    /// Both the PTS file and the point source must give exactly the points that the case names.
    void expectExports(const std::vector<Case>& cases)
    {
        // A deque leaves its elements in place as it grows. The jobs keep pointers to these
        // projects and the threads to the jobs, so a container that moves its elements would leave
        // them dangling.
        std::deque<Project::NBProjectData> projects;
        for (const Case& c : cases)
            ASSERT_EQ(open(projects.emplace_back(), c.sections), NBCode::Success) << c.name;
        {
            // Declared before the threads, so that it is destroyed after them. The end of the
            // block joins each thread first, and the files are complete when they are read below.
            std::deque<ExportProject> jobs;
            std::vector<std::jthread> threads;
            for (std::size_t i = 0; i < cases.size(); ++i)
                threads.emplace_back(&ExportProject::start, &jobs.emplace_back(&projects[i], 0, ptsPath(i)));
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const PointSet expected = expectedBy(cases[i]);
            // Guards against a case that an export without any points would pass.
            EXPECT_FALSE(expected.empty()) << cases[i].name;
            EXPECT_EQ(setOf(readPts(ptsPath(i))), expected) << cases[i].name;
            EXPECT_EQ(setOf(servedPositions(projects[i])), expected) << cases[i].name;
        }
    }

private:
    std::wstring ptsPath(std::size_t index) const { return m_folder / (std::to_wstring(index) + L".pts"); }

    // Puts each grid point through both scan poses, asks the predicate about the world position,
    // and only then applies the global transformation. That turns by 90 degrees about the geo
    // reference's origin and lifts by 4: world (5, 1, 3.5) comes out at (2999, 1005, 7.5).
    PointSet expectedBy(const Case& c) const
    {
        std::vector<NBVector3d> points;
        for (const TestPoint& point : m_points) {
            const NBVector3d& p = point.position;
            for (Point world : {p, NBVector3d(7 - p.y, p.x, p.z + 0.5)}) {
                if (c.isExported(world))
                    points.emplace_back(1000 - (world.y - 2000), 2000 + (world.x - 1000), world.z + 4);
            }
        }
        return setOf(points);
    }

    TempFolder m_folder;
    std::vector<TestPoint> m_points = gridPoints(8, 8, 4);
};

// The faces lie on quarter metres, while the points lie on whole ones or, in height, on halves, so
// no point sits on a face and rounding cannot decide a case. Inside are x from 2 to 6, y from 2 to
// 4 and z from 0.5 to 2.
const NBBox kBox({1.75, 1.75, 0.25}, {6.25, 4.25, 2.25});
const NBVector3d kCentre(3, 3, 1);

bool inBox(Point p)
{
    return kBox.pointInBox(p);
}

// Squared distances from the centre are whole numbers or end in .25, so none equals 2.6 * 2.6 =
// 6.76 and no point lies on the surface.
bool inBall(Point p)
{
    return p.distanceTo(kCentre) < 2.6;
}

std::string ball(const std::string& common = {})
{
    return sphere(kCentre, 2.6, common);
}

TEST_F(ProjectVisibility, EachKindOfSelectionHoldsWhatItsGeometrySays)
{
    const std::string inverted = value("Inverted", "1");
    // The planes take effect only together with `LimitBoxEnabled`, and then after the inversion:
    // what remains is outside the ball but inside the box.
    const std::string limits = planes("LimitBoxPlanes", sidesOf(kBox));
    const std::string trees = R"(<TreeLists><Tree><FileId Value="A"/><Visible Value="0"/></Tree>
        <Tree><FileId Value="B"/><Visible Value="1"/></Tree></TreeLists>)";
    // Takes a world point into the frame of the box, and not the box into the world: (2, 3, 1) is
    // tested as (3, 3, 1). Elements that are not given count as zero.
    const std::string turned = R"(<GlobalTransform m12="1" m21="-1" m24="5" m33="1" m44="1"/>)";
    // The long side of the first triangle is the line x + y = 4.5. That of the second lies far
    // outside the grid, so there only its two short sides and its lower end at 0.75 matter.
    const std::string triangles =
        prism({{{-0.5, -0.5}, {5, -0.5}, {-0.5, 5}}}, -1, 9) + prism({{{5.5, 5.5}, {20, 5.5}, {5.5, 20}}}, 0.75, 9);

    // The plane case needs its normal scaled to length one: (3, 4, 0, -25) divided by 5 gives 0.6x
    // + 0.8y - 5, and 1.1 is the distance allowed on either side. The multi-plane case keeps the
    // points for which each plane gives a positive value.
    expectExports({
        {"rectangle", only(rectangle(kBox)), inBox},
        {"lasso", only(lasso(triangles)),
         [](Point p) { return p.x + p.y < 4.5 || (p.x > 5.5 && p.y > 5.5 && p.z > 0.75); }},
        {"plane", only(plane({3, 4, 0, -25}, 1.1)), [](Point p) { return std::abs(0.6 * p.x + 0.8 * p.y - 5) < 1.1; }},
        {"multi-plane", only(multiPlane({{1, -1, 0, -0.5}, {0, 0, -1, 1.75}})),
         [](Point p) { return p.x > p.y && p.z < 1.75; }},
        {"sphere", only(ball()), inBall},
        {"octree",
         only(octree(R"(MinX="-0.25" MinY="1.75" MinZ="-0.25" Size="2" MaxDepth="2" ElementNumber="2")", {9, 6})),
         [](Point p) {
             // The two regions are cells of side 2 counted from the minimum corner. Their numbers
             // fit cell indices with interleaved bits, x lowest: cell (3, 0, 0) gives 1 + 8 = 9,
             // and cell (0, 1, 1) gives 2 + 4 = 6.
             return (p.x > 5.5 && p.y > 1.5 && p.y < 3.5 && p.z < 1.75) ||
                    (p.x < 1.5 && p.y > 3.5 && p.y < 5.5 && p.z > 1.75);
         }},
        {"multi", only(multi(rectangle(kBox) + multi(ball(inverted)))), [](Point p) { return inBox(p) || !inBall(p); }},
        {"inverted, then limited", only(ball(inverted + limits + value("LimitBoxEnabled", "1"))),
         [](Point p) { return !inBall(p) && inBox(p); }},
        {"limit planes off", only(ball(limits)), inBall},
        {"inverted, then one scan", only(ball(inverted + trees)), [](Point p) { return !inBall(p) && isOfScanB(p); }},
        {"own clips", only(ball(element("ClipFilters", clipList(clip(false, {rectangle(kBox)}))))),
         [](Point p) { return inBall(p) && !inBox(p); }},
        {"own transform", only(rectangle(kBox, turned)),
         [](Point p) {
             return inBox({p.y, 5 - p.x, p.z});
         }},
    });
}

// A clip made with true keeps what at least one of its filters holds, one made with false removes
// it, and a point must pass each clip. A filter that is passed over must not count as an empty
// one, or a clip with nothing else would hide everything. Among layers, the last one that holds a
// point and is not removed decides, so the visible box wins over the hidden ball before it.
TEST_F(ProjectVisibility, DeletionsClipsLayersClassesAndLimitBoxesRemoveWhatTheirGeometrySays)
{
    const TreeNode box = leaf(rectangle(kBox));
    const std::string low = multiPlane({{0, 0, -1, 1.25}});
    const std::string wall = plane({1, 0, 0, -7}, 0.5);
    // Half lengths 2.5 and 1, turned by 45 degrees, give |x + y - 6| < 3.54 and |x - y| < 1.41.
    // The predicate below can use 3.5 and 1.4, because sums and differences of the grid's x and y
    // are whole numbers.
    const NBOrientedBoundingBox diamond(NBBox({-2.5, -1, 0.25}, {2.5, 1, 2.25}),
                                        {NBRotationMatrix::fromEulerDegrees({0, 0, 45}), {3, 3, 0}});
    const auto inDiamond = [](Point p) {
        return std::abs(p.x + p.y - 6) < 3.5 && std::abs(p.x - p.y) < 1.4 && p.z > 0.25 && p.z < 2.25;
    };
    // The last visible limit box applies. If none is visible, the expected points are those of the
    // first in the list, and a malformed entry or one marked `FirstTime` leaves all points in.
    const NBOrientedBoundingBox upright(kBox);
    const auto all = [](Point) { return true; };

    // Deletions take away what their tree holds, so these predicates negate it. An absent child is
    // left out of an intersection instead of emptying it, which reduces the nested case to the box
    // alone.
    expectExports({
        {"nothing hidden", segments(regions({}) + deletions({}) + clips({})), all},
        {"union", segments(deletions(combine(0, box, leaf(ball())))), [](Point p) { return !inBox(p) && !inBall(p); }},
        {"intersection", segments(deletions(combine(1, box, leaf(ball())))),
         [](Point p) { return !inBox(p) || !inBall(p); }},
        {"difference", segments(deletions(combine(2, box, leaf(ball())))),
         [](Point p) { return !inBox(p) || inBall(p); }},
        {"absent children", segments(deletions(combine(1, combine(1, {}, box), leaf({})))), std::not_fn(inBox)},
        {"filters within their own limit boxes",
         segments(
             clips(clip(true, {low, wall, rectangle(kBox)},
                        {sidesOf(NBBox({-1, -1, -1}, {0.5, 9, 9})), sidesOf(NBBox({-1, 5.5, -1}, {9, 9, 9})), {}}))),
         [](Point p) { return (p.z < 1.25 && p.x < 0.5) || (p.x > 6.5 && p.y > 5.5) || inBox(p); }},
        {"an octree filter is passed over",
         segments(clips(clip(true, {"<OctreeSelection/>", rectangle(kBox)}) + clip(true, {"<OctreeSelection/>"}))),
         inBox},
        {"all clips apply", segments(clips(clip(true, {low}) + clip(false, {rectangle(kBox)}))),
         [](Point p) { return p.z < 1.25 && !inBox(p); }},
        {"the last layer that is not removed",
         segments(regions(layer(R"(Visible="0")", leaf(ball())) + layer(R"(Visible="1")", box) +
                          layer(R"(Visible="0" Removed="1")", leaf(low)))),
         [](Point p) { return inBox(p) || !inBall(p); }},
        {"hidden class",
         segments(
             R"(<ClassificationManager><Classification Id="2" Visible="0"/><Classification Id="3" Visible="1"/></ClassificationManager>)"),
         [](Point p) { return (isOfScanB(p) ? p.y : p.x) != 2; }},
        {"the last visible limit box",
         element("LimitBoxes", limitBox(upright, R"(Visible="1")") + limitBox(diamond, R"(Visible="1")") +
                                   limitBox(upright, R"(Visible="0")")),
         inDiamond},
        {"no visible limit box", element("LimitBoxes", limitBox(upright, {}) + limitBox(diamond, {})), inBox},
        {"a limit box that nobody has set", element("LimitBoxes", limitBox(upright, R"(Visible="1" FirstTime="1")")),
         all},
        {"a malformed limit box", element("LimitBoxes", limitBox(upright, R"(Visible="1")") + "<LimitBox/>"), all},
        {"all together",
         segments(regions(layer(R"(Visible="1")", leaf(ball())), false) + deletions(leaf(sphere(kCentre, 0.75))) +
                  clips(clip(true, {low}))) +
             element("LimitBoxes", limitBox(diamond, R"(Visible="1")")),
         [&](Point p) { return inBall(p) && p.distanceTo(kCentre) > 0.75 && p.z < 1.25 && inDiamond(p); }},
    });
}

TEST_F(ProjectVisibility, AProjectWhoseDeletionsCannotBeEvaluatedDoesNotLoadAndServesNoPoint)
{
    const LogCapture log;
    Project::NBProjectData project;
    EXPECT_EQ(open(project, segments(deletions(leaf("<SphereSelection/>")))), NBCode::Failure);
    EXPECT_TRUE(log.contains("site.nbp: a selection or clip cannot be evaluated: \"SphereInfo\" is missing"))
        << log.text();
    // The project object outlives the failed load, and serving from it must not bring back points
    // that the file meant to delete.
    EXPECT_TRUE(servedPositions(project).empty());
}

} // namespace
} // namespace Varnholt::Stratavox::Export
