/*
 * Exports small projects as PTS, as E57 with one entry per scan and as merged E57, reads the files
 * back and compares them with the points that the data source serves from the same state. Scans
 * and settings go into the fixture's state first; run() then starts the jobs on threads of their
 * own and joins them, and files and results are read after that. Several tests derive from the job
 * to replace, hold or break its step for a scan. The rest cover failures, cancelling and polling
 * from a second thread.
 */
#include <nbexport/export/ExportProject.h>

#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/foundation/geometry/NormalUtils.h>
#include <nbexport/foundation/threads/ForkJoin.h>

#include <support/E57File.h>
#include <support/ExportedPositions.h>
#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/SphereLeaf.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>
#include <support/UnitScope.h>
#include <support/Vectors.h>

#include <deque>
#include <thread>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using Points = std::vector<NBVector3d>;

constexpr int kAllColumns = ExportFlags::kIntensity | ExportFlags::kColor | ExportFlags::kNormals;

class PointExport : public testing::Test
{
protected:
    /// Runs the jobs side by side, so that they wait out their pause together.
    void run(const std::vector<std::pair<std::wstring, int>>& namesAndFlags)
    {
        // The threads join when this vector is destroyed, so run() returns after the last job has
        // ended and its results can be read without a lock.
        std::vector<std::jthread> threads;
        threads.reserve(namesAndFlags.size());
        // The address of the new job goes straight to its thread. Jobs stay in the fixture, so a
        // test finds them by their position in the list, counted over its calls of run().
        for (const auto& [name, flags] : namesAndFlags)
            threads.emplace_back(&ExportProject::start, &jobs.emplace_back(&state, flags, folder / name));
    }

    // Applies the pose stored in the file, which makes a file in scan coordinates comparable with
    // one in project coordinates.
    Points e57Points(const std::wstring& name) const
    {
        Points points;
        for (const E57File::Point& point : E57File(folder / name).posedPoints())
            points.push_back(point.position);
        return points;
    }

    void expectEveryFormatToHold(const Points& expected)
    {
        run({{L"a.pts", 0}, {L"scans.e57", 0}, {L"merged.e57", ExportFlags::kMergeScans}});
        for (const Points& points : {readPts(folder / L"a.pts"), e57Points(L"scans.e57"), e57Points(L"merged.e57")}) {
            // The sizes must match before the loop indexes both lists. Points are compared by
            // position in the list, so the order of scans and points has to agree as well.
            ASSERT_EQ(points.size(), expected.size());
            for (std::size_t i = 0; i < points.size(); ++i)
                ASSERT_LT(points[i].distanceTo(expected[i]), 1e-5) << i;
        }
    }

    TempFolder folder;
    NBEngineState state;
    // A deque, because adding a job must not move the earlier ones: their threads are already
    // running on them.
    std::deque<ExportProject> jobs;
};

TEST_F(PointExport, PtsIsExactToTheByteInTheCurrentUnit)
{
    auto points = pointsAt({{1.5, -2, 0.125}});
    points[0].color = {255, 128, 0, 255};
    points[0].intensity = 1;
    points[0].normal = NormalUtils::indexForNormal({1, 0, 0});
    // Turning (1.5, -2, 0.125) by 90 degrees about Z gives (2, 1.5, 0.125), and the shift makes it
    // (102, 1.5, 0.125), in millimetres 102000 1500 125. The normal (1, 0, 0) turns into (0, 1,
    // 0).
    addScan(state, folder / L"a.nbs", points, {.pose = {.translation = {100, 0, 0}, .rotation = {0, 0, 90}}});
    // This scan has no colour, intensity or normals. Its row holds the coordinates alone although
    // the job asks for all columns, so rows of one file may differ in length.
    addScan(state, folder / L"b.nbs", points, {.rgb = false, .intensity = false, .normals = false});

    const UnitScope unit(NBUnitType::Millimetres);
    run({{L"a.pts", kAllColumns}, {L"a.xyz", 0}});

    EXPECT_EQ(folder.read(L"a.pts"), "2                 \n102000 1500 125 255 255 128 0 0 1 0\r\n1500 -2000 125\r\n");
    // A finished point export stands at 200, not 100. The format without a writer succeeds too,
    // but its progress stays at 0 and no file appears.
    EXPECT_EQ(jobs[0].getProgress(), 200);
    EXPECT_EQ(jobs[1].getProgress(), 0);
    EXPECT_EQ(jobs[1].getReturnCode(), NBCode::Success);
    EXPECT_FALSE(Filesystem::exists(folder / L"a.xyz"));
}

TEST_F(PointExport, AllFormatsAgreeUnderPosesScalesFramesAndDeletions)
{
    // Coordinates of this size need double precision: around 5,400,000 a float has steps of 0.5,
    // far more than the tolerance of 1e-5.
    const NBVector3d site(500'000, 5'400'000, 250);
    addScan(state, folder / L"turned.nbs", gridPoints(20, 10, 10),
            {.pose = {site, {10, 20, 30}}, .pointsPerContainer = 150, .deleted = [](auto p) { return p.x < 5; }});
    // Unequal factors, one of them negative, also mirror the scan, which a pose made of rotation
    // and shift alone could not express.
    addScan(state, folder / L"scaled.nbs", gridPoints(5, 5, 5), {.pose = {site, {0, 5, 70}, {2, 3, -0.5}}});
    addScan(state, folder / L"hidden.nbs", gridPoints(2, 2, 2)).setVisible(false);
    state.getPointCloudProject()->setGeoReference(site + NBVector3d(3, 4, 5));
    state.getPointCloudProject()->setToGlobalFromWorldTransform(
        {NBRotationMatrix::fromEulerDegrees({1, 2, 45}), {7, 8, 9}});

    // The first scan has 2000 points and loses the 500 with x below 5; the second adds 125, and
    // the 8 of the hidden scan do not count. That makes 1500 + 125 = 1625.
    ASSERT_EQ(servedPositions(state).size(), 1625U);
    expectEveryFormatToHold(servedPositions(state));
    const E57File scans(folder / L"scans.e57");
    EXPECT_EQ(scans.count("data3D/*"), 2U);
    EXPECT_EQ(scans.text("data3D/*[2]/name"), "scaled");
    EXPECT_EQ(E57File(folder / L"merged.e57").count("data3D/*"), 1U);
    EXPECT_EQ(jobs[0].getTotalExportedPoints(), 1625);
    // The text trails the exact count: it still says 1000 when 1625 points are out.
    EXPECT_EQ(jobs[0].getProgressString(), L"Exported 1000 points, to abort press [Cancel]");
}

TEST_F(PointExport, AllFormatsHoldAReprojectedScanInTheTargetSystem)
{
    const NBVector3d site(700'000, 5'400'000, 250);
    addScan(state, folder / L"a.nbs", gridPoints(3, 3, 3),
            {.lidar = true, .coordinateSystem = L"EPSG:25832", .pose = {.translation = site, .rotation = {}}});
    state.getPointCloudProject()->setGeoReference(site);
    // Has to be taken before the target system is set, since from then on the source serves
    // reprojected positions itself. The list is transformed separately to give an independent
    // expectation.
    Points expected = servedPositions(state);
    ASSERT_TRUE(NBSpatialReference::create(L"EPSG:25832", L"EPSG:25833")->transform(expected, true));
    ASSERT_TRUE(state.getPointCloudProject()->setTargetCoordinateSystem(L"EPSG:25833"));

    expectEveryFormatToHold(expected);
    EXPECT_THAT(servedPositions(state).back(), IsNear(expected.back(), 1e-5));
}

TEST_F(PointExport, AllFormatsLeaveOutWhatLimitBoxClipsDeletionsAndRegionsHide)
{
    addScan(state, folder / L"a.nbs", gridPoints(20, 10, 10), {.pointsPerContainer = 50});
    const NBVector3d deleted(3, 3, 3);
    const NBVector3d hidden(10, 6, 6);
    Points expected = servedPositions(state);
    // States in plain arithmetic what the four settings below should hide. Squared distances
    // between grid points are whole numbers and 2.5 squared is 6.25, so no point lies on a
    // sphere's surface where rounding could decide.
    std::erase_if(expected, [&](const NBVector3d& p) {
        return p.x > 14 || p.z == 0 || p.distanceTo(deleted) < 2.5 || p.distanceTo(hidden) < 2.5;
    });

    // The upper X of 14.5 falls between two grid columns: 14 stays and 15 goes.
    state.getActiveLimitBox()->setBox(NBOrientedBoundingBox(NBBox({-1, -1, -1}, {14.5, 20, 20})));
    alPointSelectionManager& selections = *state.getPointSelectionManager();
    ClipNode floor;
    // Hides the layer at z = 0; the next one, at z = 1, is out of its reach.
    floor.planes.push_back({{}, NBPlane({0, 0, 1}, 0.0), 0.5});
    floor.planeLimitBoxes.emplace_back();
    selections.getPointClipManager()->onLoad({.clips = {floor}});
    selections.getPointDeleteRegionManager()->onLoad(sphereLeaf(deleted, 2.5));
    LayerNode layer;
    layer.visible = false;
    layer.operationTree = sphereLeaf(hidden, 2.5);
    selections.getPointRegionManager()->addLayer(layer);

    // Exact equality, order included: hiding must neither move nor reorder the points that remain.
    EXPECT_EQ(servedPositions(state), expected);
    expectEveryFormatToHold(expected);
}

TEST_F(PointExport, AllFormatsKeepAFloorThatRoundingPutsJustBelowTheLimitBox)
{
    addScan(state, folder / L"a.nbs", gridPoints(3, 3, 1), {.pose = {.translation = {0, 0, 0.3}, .rotation = {}}});
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so the floor of the box lies a rounding
    // error above the points, which must still count as inside.
    state.getActiveLimitBox()->setBox(NBOrientedBoundingBox(NBBox({-1, -1, 0.1 + 0.2}, {5, 5, 5})));
    // Checked on its own, because formats and source would also agree if all of them dropped the
    // floor.
    ASSERT_EQ(servedPositions(state).size(), 9U);
    expectEveryFormatToHold(servedPositions(state));
}

TEST_F(PointExport, ScansWithoutAVisiblePointGiveValidEmptyFiles)
{
    addScan(state, folder / L"a.nbs", gridPoints(2, 2, 2), {.deleted = [](auto) { return true; }});
    run({{L"a.pts", 0}, {L"a.e57", 0}});
    // The point count has a field of 18 characters at the head of the file. With nothing exported
    // it stays blank.
    EXPECT_EQ(folder.read(L"a.pts"), std::string(18, ' ') + '\n');
    EXPECT_EQ(E57File(folder / L"a.e57").count("data3D/*"), 0U);
    EXPECT_TRUE(servedPositions(state).empty());
}

TEST_F(PointExport, E57HoldsIntensityAndNormalsInTheFrameOfItsPositions)
{
    auto points = pointsAt({{1, 2, 3}});
    // Both sources of intensity agree: 0.2 of 255 is 51.
    points[0].color.w = 51;
    points[0].intensity = 0.2F;
    points[0].normal = NormalUtils::indexForNormal({1, 0, 0});
    addScan(state, folder / L"a.nbs", points, {.pose = {{}, {0, 0, 90}, {2, 2, 2}}});
    run({{L"scans.e57", 0}, {L"merged.e57", ExportFlags::kMergeScans}});

    // The file with separate scans keeps the normal in the scan's frame, along X. The merged file
    // has the rotation applied, which turns X into Y. In both the length stays 1 despite the scale
    // of 2.
    for (const auto& [name, axis] : {std::pair(L"scans.e57", "nor:normalX"), {L"merged.e57", "nor:normalY"}}) {
        const auto records = E57File(folder / name).records("data3D/*/points");
        EXPECT_EQ(records.at("intensity").at(0), 51);
        EXPECT_NEAR(records.at(axis).at(0), 1, 1e-6);
    }
}

TEST_F(PointExport, E57KeepsEveryPointAcrossBlocks)
{
    // 50 x 50 x 41 gives 102,500 points, the number the log message has to name.
    addScan(state, folder / L"a.nbs", gridPoints(50, 50, 41), {.rgb = false, .intensity = false, .normals = false});
    const LogCapture log;
    run({{L"a.e57", 0}});
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print two lists of 102,500
    // points.
    EXPECT_TRUE(e57Points(L"a.e57") == servedPositions(state));
    // Whole, without a line end: a sink that prints a message a line would print a blank line after it.
    EXPECT_THAT(log.messages(), testing::Contains("total points written to e57: 102500"));
}

TEST_F(PointExport, AHostMayChooseContainersAndAddPoints)
{
    struct OnePointAndTheFirstContainer : ExportProject
    {
        using ExportProject::ExportProject;
        bool exportScan(VoxelTreeRunTime* scan) override
        {
            // The fourth value is the intensity: the PTS row shows it first, as 17 255 128 0.
            const std::array rgba{255, 128, 0, 17};
            writePointToFile(scan, {1.5, 2, 3}, {0, 0, 1}, rgba.data());
            exportSingleLeaf(scan->getVoxelContainerAt(0), scan);
            return mayGoOn();
        }
    };
    // The point at 0 is deleted and the one at 900 is not in the first container, so of the stored
    // points just (1, 0, 0) is exported, at x = 11.
    addScan(state, folder / L"a.nbs", pointsAt({{0, 0, 0}, {1, 0, 0}, {900, 0, 0}}),
            {.pose = {.translation = {10, 0, 0}, .rotation = {}}, .deleted = [](auto p) { return p.x == 0; }});
    OnePointAndTheFirstContainer pts(&state, kAllColumns, folder / L"a.pts");
    OnePointAndTheFirstContainer e57(&state, 0, folder / L"a.e57");
    forkJoin([&] { pts.start(); }, [&] { e57.start(); });

    // The host's own point appears in the PTS exactly as it was passed, without the scan's shift
    // of 10.
    EXPECT_THAT(folder.read(L"a.pts"),
                testing::StartsWith("2                 \n1.5 2 3 17 255 128 0 0 0 1\r\n11 0 0 "));
    // In E57 the same point counts as being in the scan's frame, so the pose moves it from 1.5 to
    // 11.5 when the file is read.
    EXPECT_THAT(e57Points(L"a.e57"), testing::ElementsAre(IsNear({11.5, 2, 3}), IsNear({11, 0, 0})));
    EXPECT_EQ(E57File(folder / L"a.e57").records("data3D/*/points").at("intensity").front(), 17);
    EXPECT_EQ(e57.getTotalExportedPoints(), 2);
}

TEST_F(PointExport, AFileThatCannotBeWrittenFailsAndLeavesNothing)
{
    addScan(state, folder / L"a.nbs", gridPoints(30, 30, 10));
    folder.write(L"full.pts", "earlier");
    const auto before = folder.entries();
    const LogCapture log;
    {
        // The 9000 points need far more than 5000 bytes as text. The other two jobs fail for a
        // different reason: their folder does not exist.
        const FullDisk disk(5000);
        run({{L"full.pts", 0}, {L"full.e57", 0}, {L"no/a.pts", 0}, {L"no/a.e57", 0}});
    }
    for (const ExportProject& job : jobs) {
        EXPECT_EQ(job.getReturnCode(), NBCode::Failure);
        EXPECT_EQ(job.getErrorDetails().getType(), NBExportProcessError::Type::FileNotWritten);
        EXPECT_TRUE(log.contains(job.getErrorDetails().getPath().w_str() + L": cannot"));
    }
    EXPECT_TRUE(log.contains("[E57 Export] Caught exception during e57 export with message: "));
    // Neither a partial output nor a temporary file may remain, and the earlier export of the same
    // name survives.
    EXPECT_EQ(folder.entries(), before);
    EXPECT_EQ(folder.read(L"full.pts"), "earlier");
}

TEST_F(PointExport, AScanThatCannotBeReadFailsJobsAndSource)
{
    addScan(state, folder / L"gone.nbs", gridPoints(2, 2, 2));
    // The project keeps the scan after its file is gone, so the failure shows when the points are
    // read.
    Filesystem::remove(folder / L"gone.nbs");
    const LogCapture log;
    run({{L"a.pts", 0}, {L"a.e57", 0}});
    for (const ExportProject& job : jobs)
        EXPECT_EQ(job.getReturnCode(), NBCode::Failure);
    EXPECT_TRUE(log.contains("gone.nbs"));
    EXPECT_TRUE(folder.entries().empty());

    NBEngineStateDataSource source(state, true);
    source.open();
    // advancePoint() also returns false at the ordinary end, so a caller has to ask for the status
    // to tell a failure from an empty project.
    EXPECT_FALSE(source.advancePoint());
    EXPECT_EQ(source.getStatus(), INBUserDataSource::Status::Failed);
}

TEST_F(PointExport, AnExceptionFailsTheJobAndStaysInsideIt)
{
    struct Throwing : ExportProject
    {
        using ExportProject::ExportProject;
        bool exportScan(VoxelTreeRunTime* /*scan*/) override { throw std::runtime_error("no licence"); }
    };
    addScan(state, folder / L"a.nbs", gridPoints(2, 2, 2));
    const LogCapture log;
    Throwing job(&state, 0, folder / L"a.pts");
    // Called on the test's own thread, so an exception leaving start() would fail the test here.
    job.start();

    EXPECT_EQ(job.getReturnCode(), NBCode::Failure);
    EXPECT_TRUE(log.contains("export failed: no licence"));
    EXPECT_THAT(folder.entries(), testing::ElementsAre(L"a.nbs"));
}

TEST_F(PointExport, AnotherThreadPollsAndCancelsARunningJob)
{
    struct HeldAfterFirstScan : ExportProject
    {
        using ExportProject::ExportProject;
        bool exportScan(VoxelTreeRunTime* scan) override
        {
            // The result is taken before the hold and is out of date afterwards. The job therefore
            // has to notice the cancel by itself after this step.
            const bool goOn = ExportProject::exportScan(scan);
            pause(std::chrono::minutes(1));
            return goOn;
        }
    };
    addScan(state, folder / L"a.nbs", gridPoints(20, 10, 10), {.pointsPerContainer = 100});
    HeldAfterFirstScan job(&state, 0, folder / L"a.e57");
    std::thread running([&] { job.start(); });
    // The second condition ends the wait if the job finishes without reporting points, so that
    // case ends in a failed check and not in an endless loop.
    while (!job.getProgressString().starts_with(L"Exported") && job.getProgress() != 200)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    job.stop();
    running.join();

    EXPECT_EQ(job.getReturnCode(), NBCode::Cancelled);
    EXPECT_EQ(job.getDialogTitle(), L"Exporting Project");
    EXPECT_THAT(folder.entries(), testing::ElementsAre(L"a.nbs"));
}

TEST(ExportJob, ACancelWhileTheOutputIsPutInPlaceWaitsForItAndComesTooLate)
{
    struct Job : ExportJob
    {
        void startLongRunningProcess() override {}
        using ExportJob::putInPlaceUnlessCancelled;
    };

    // A cancel that comes first wins: the action is not even called.
    Job cancelledFirst;
    cancelledFirst.cancel();
    bool placed = false;
    EXPECT_FALSE(cancelledFirst.putInPlaceUnlessCancelled([&] { return placed = true; }));
    EXPECT_FALSE(placed);

    Job cancelledMeanwhile;
    // Lives outside the action on purpose. As a local of the action it would be joined there,
    // while its cancel waits for that same action to end: a deadlock.
    std::jthread cancelling;
    // Starts as true, so the check below fails if the action never runs.
    bool cancelledWhilePlacing = true;
    EXPECT_TRUE(cancelledMeanwhile.putInPlaceUnlessCancelled([&] {
        cancelling = std::jthread([&] { cancelledMeanwhile.cancel(); });
        // Gives the other thread time to reach cancel(), which then has to wait. The flag must
        // still read false here.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cancelledWhilePlacing = cancelledMeanwhile.isCancelled();
        return true;
    }));
    cancelling.join();
    EXPECT_FALSE(cancelledWhilePlacing);
    EXPECT_TRUE(cancelledMeanwhile.isCancelled());
}

TEST_F(PointExport, TheSourceServesEachScansOwnAttributesWhileItIsPolled)
{
    auto points = pointsAt({{1, 2, 3}});
    points[0].segmentId = 1;
    points[0].timestamp = 7.5;
    points[0].normal = NormalUtils::indexForNormal({1, 0, 0});
    addScan(state, folder / L"a.nbs", points, {.timestamps = true, .segmentCount = 2, .pose = {{9, 0, 0}, {0, 0, 90}}});
    addScan(state, folder / L"b.nbs", points);

    for (const bool geoGlobal : {true, false}) {
        NBEngineStateDataSource source(state, geoGlobal);
        // Declared after the source and so destroyed before it: the thread is told to stop and
        // joined while the source still exists.
        const std::jthread poller([&](const std::stop_token& stop) {
            for (std::wstring message; !stop.stop_requested(); source.getStatusMessage(message))
                EXPECT_LE(source.getStatusProgress(), 1.0);
        });
        const auto next = [&] {
            std::tuple<NBVector3d, std::uint16_t, std::uint16_t, double, int> point;
            EXPECT_TRUE(source.advancePoint());
            source.getPosition(std::get<0>(point));
            source.getNormal(std::get<1>(point));
            source.getSegmentId(std::get<2>(point));
            source.getTimestamp(std::get<3>(point));
            std::get<4>(point) = source.getScanId();
            return point;
        };
        // Turned by 90 degrees, (1, 2, 3) becomes (-2, 1, 3), and the shift of 9 gives (7, 1, 3).
        // Without the global frame the stored values come out unchanged.
        const NBVector3d position = geoGlobal ? NBVector3d(7, 1, 3) : NBVector3d(1, 2, 3);
        const std::uint16_t normal = geoGlobal ? NormalUtils::indexForNormal({0, 1, 0}) : points[0].normal;
        // The second pass shows that open() starts over from the first point, even after the
        // source was read to its end.
        for (int pass = 0; pass < 2; ++pass) {
            source.open();
            EXPECT_THAT(next(), testing::FieldsAre(IsNear(position), normal, 1, 7.5, 0));
            // The second scan was added without timestamps or segments and yields 0xFFFF, 0.0 and
            // -1. Values of the scan before it must not carry over.
            EXPECT_THAT(next(), testing::FieldsAre(IsNear({1, 2, 3}), points[0].normal, 0xFFFF, 0.0, -1));
            EXPECT_FALSE(source.advancePoint());
            EXPECT_EQ(source.getStatusProgress(), 1.0);
        }
        source.close();
        EXPECT_EQ(source.getStatusProgress(), 0.0);
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Export
