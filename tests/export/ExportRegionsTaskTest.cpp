/*
 * Assigns ten points on a line to regions, exports the regions to files and checks which points
 * land where. A job isolates one region at a time by changing visibility in the shared project, so
 * several tests compare the visibility before and after, on success, failure and cancel alike. A
 * derived job hooks the polling and the progress reports, which run on the job's own thread, to
 * hold or cancel it at a chosen moment.
 */
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/export/ExportRegionsTask.h>

#include <support/ExportedPositions.h>
#include <support/LogCapture.h>
#include <support/SphereLeaf.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

#include <gmock/gmock.h>

#include <thread>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

/// Lets a test step in on the job's own thread, while that polls the export of a region.
class WatchedJob : public ExportRegionsTask
{
public:
    using ExportRegionsTask::ExportRegionsTask;

    bool isCancelled() const override
    {
        beforePoll();
        return ExportRegionsTask::isCancelled();
    }

    std::function<void()> beforePoll = [] {};
    // Has no default, unlike the hook above, and must be set before start(): calling an empty
    // std::function throws.
    std::function<void(int)> onProgress;

private:
    // Takes the place of the inherited handling and does not pass the value on.
    void setProgress(int progress) override { onProgress(progress); }
};

// There is no time limit, so the condition must be one that the running export brings about by
// itself.
void waitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

/// Ten points along X, at 0 to 9.
class ExportRegions : public testing::Test
{
protected:
    // Three points to a container, so the regions cut through containers and cannot be exported by
    // whole ones.
    ExportRegions() { addScan(project, input / L"scan.nbs", gridPoints(10, 1, 1), {.pointsPerContainer = 3}); }

    PointRegionManager& regions() { return *project.getPointSelectionManager()->getPointRegionManager(); }

    int addRegion(const std::wstring& name, double firstX, double lastX, bool visible = true, bool removed = false)
    {
        LayerNode layer;
        layer.name = name;
        layer.visible = visible;
        layer.removed = removed;
        // The sphere reaches 0.25 past both ends: for 0 to 4 it has centre 2 and radius 2.25,
        // which takes in 0 and 4 but not 5. With equal ends it holds a single point.
        layer.operationTree = sphereLeaf({(firstX + lastX) / 2, 0, 0}, (lastX - firstX) / 2 + 0.25);
        return regions().addLayer(layer);
    }

    /// Of each layer, then of the unassigned region.
    std::vector<bool> visibility()
    {
        std::vector<bool> visible(regions().getNumUserRegions());
        for (int index = 0; index < regions().getNumUserRegions(); ++index)
            visible[index] = regions().getLayerAt(index)->getLayerVisible();
        visible.push_back(regions().getUnassignedRegionVisible());
        return visible;
    }

    std::vector<double> xInScan(const std::wstring& name) const
    {
        std::vector<double> values;
        for (const TestPoint& point : readScan(output / name))
            values.push_back(point.position.x);
        return values;
    }

    TempFolder input;
    TempFolder output;
    NBEngineState project;
};

TEST_F(ExportRegions, TheFilesTogetherHoldEachAssignedPointOnce)
{
    // Braces evaluate from left to right, so the regions are added in this order. West and
    // Overlapping share the points 3 and 4, which go to the later one.
    const std::vector<int> ids{addRegion(L"West", 0, 4),          addRegion(L"Overlapping", 3, 6),
                               addRegion(L"Hidden", 7, 7, false), addRegion(L"Removed", 0, 9, true, true),
                               addRegion(L"Empty", 20, 30),       99};
    const std::vector<bool> before = visibility();

    ExportRegionsTask job(ids, &project, ExportFileFormat::Nbs, output.path());
    job.cancel(); // Too early to count.
    job.start();

    EXPECT_EQ(job.getReturnCode(), NBCode::Success);
    EXPECT_EQ(job.getTotalProgress(), 100);
    // Six ids are worked through but two files appear: the hidden, removed, empty and unknown
    // regions write none, and they are no failure.
    EXPECT_EQ(job.getCurrentlyProcessingRegionNumber(), 6);
    ASSERT_THAT(output.entries(), ElementsAre(L"Overlapping.nbs", L"West.nbs"));
    EXPECT_THAT(xInScan(L"West.nbs"), UnorderedElementsAre(0, 1, 2));
    EXPECT_THAT(xInScan(L"Overlapping.nbs"), UnorderedElementsAre(3, 4, 5, 6));
    EXPECT_EQ(visibility(), before);
}

TEST_F(ExportRegions, APointListTakesTheExportFlags)
{
    ExportRegionsTask job({addRegion(L"Stairs", 4, 4)}, &project, ExportFileFormat::Pts, output.path());
    job.setExportFlags(0);
    job.start();

    EXPECT_THAT(readPts(output / L"Stairs.pts"), ElementsAre(NBVector3d(4, 0, 0)));
}

TEST_F(ExportRegions, EveryNameBecomesAFileOfItsOwnInsideTheFolder)
{
    std::vector<int> ids;
    // Each region gets the one point whose x equals its index, so none is empty and each has to
    // produce a file.
    for (const wchar_t* name : {L" Hall ", L"Hall", L"", L"  ", L"../up", L"/root", L"a\\b\n:c"})
        ids.push_back(addRegion(name, ids.size(), ids.size()));

    ExportRegionsTask job(ids, &project, ExportFileFormat::Nbs, output / L"in");
    job.start();

    // The listing includes subfolders: the folder "in" and its seven files make eight entries. The
    // next check finds all seven directly inside "in", so no name led out of it or into a deeper
    // folder.
    EXPECT_THAT(output.entries(), testing::SizeIs(1 + ids.size()));
    EXPECT_THAT(Filesystem::listOrEmpty(output / L"in"), testing::SizeIs(ids.size()));
    EXPECT_THAT(output.entries(),
                testing::IsSupersetOf({L"in/Hall.nbs", L"in/Hall (1).nbs", L"in/Region.nbs", L"in/Region (1).nbs"}));
}

TEST_F(ExportRegions, AnotherFormatWritesNothingWhateverTheRegionIsCalled)
{
    // The format passed in decides, not the ".pts" at the end of the region's name.
    ExportRegionsTask job({addRegion(L"notes.pts", 0, 9)}, &project, ExportFileFormat::Other, output.path());
    job.start();
    EXPECT_EQ(job.getReturnCode(), NBCode::Success);
    EXPECT_THAT(output.entries(), IsEmpty());
}

TEST_F(ExportRegions, AJobThatNeverRanChangesNoVisibility)
{
    {
        // The block destroys the job before the check, so neither its constructor nor its
        // destructor may touch the visibility.
        const ExportRegionsTask job({addRegion(L"West", 0, 4)}, &project, ExportFileFormat::Nbs, output.path());
    }
    EXPECT_THAT(visibility(), ElementsAre(true, true));
}

TEST_F(ExportRegions, AScanThatCannotBeReadIsNoEmptyRegion)
{
    Filesystem::remove(input / L"scan.nbs");
    const LogCapture log;
    ExportRegionsTask job({addRegion(L"West", 0, 4)}, &project, ExportFileFormat::Pts, output.path());
    job.start();
    // A region without points is skipped with success, so an unreadable scan has to be told apart
    // from one that adds no points.
    EXPECT_EQ(job.getReturnCode(), NBCode::Failure);
    EXPECT_TRUE(log.contains("scan.nbs"));
}

TEST_F(ExportRegions, TheFirstFailureEndsTheRunWithItsErrorRecord)
{
    // A file with this name stops the job from working in the folder, and the error record has to
    // name it.
    const std::wstring blocked = output.write(L"temp", "a file in the way");
    // Starts out hidden, to show that the earlier value is restored and not simply set to visible.
    regions().setUnassignedRegionVisible(false);
    ExportRegionsTask job({addRegion(L"West", 0, 4), addRegion(L"East", 5, 9)}, &project, ExportFileFormat::Nbs,
                          output.path());
    job.start();

    EXPECT_EQ(job.getReturnCode(), NBCode::Failure);
    EXPECT_EQ(job.getErrorDetails().getPath().w_str(), blocked);
    EXPECT_EQ(job.getCurrentlyProcessingRegionNumber(), 1);
    EXPECT_EQ(job.getTotalProgress(), 100);
    EXPECT_THAT(visibility(), ElementsAre(true, true, false));
}

TEST_F(ExportRegions, AFinishedPointExportCountsForNoMoreThanItsShare)
{
    // The id 99 belongs to no region but still counts, so each id is worth 50 of 100.
    WatchedJob job({addRegion(L"West", 0, 4), 99}, &project, ExportFileFormat::Pts, output.path());
    // A point export stands at 200 by the time it is no longer the running process.
    job.beforePoll = [&] {
        // The unassigned region is hidden while a region is isolated. The poll is then held until
        // the file is there and the export has ended, so the next progress read meets the 200,
        // which must count as 50 at most.
        if (const bool isolated = !regions().getUnassignedRegionVisible(); isolated)
            waitUntil(
                [&] { return Filesystem::isFile(output / L"West.pts") && !WatchedJob::getCurrentRunningProcess(); });
    };
    std::vector<int> shown;
    job.onProgress = [&](int progress) { shown.push_back(progress); };
    job.start();

    // Removes neighbouring repeats only; a progress that fell back would still show.
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    EXPECT_THAT(shown, ElementsAre(50, 100));
}

TEST_F(ExportRegions, ACancelEndsAsCancelledWhetherOrNotTheRunningRegionIsFinished)
{
    const std::vector<int> ids{addRegion(L"West", 0, 4), addRegion(L"East", 5, 9)};
    // Covers both a point list and a scan file.
    for (const std::wstring west : {L"West.pts", L"West.nbs"}) {
        for (const bool finished : {false, true}) {
            const TempFolder folder;
            WatchedJob job(ids, &project, getFormatForFile(west), folder.path());
            job.onProgress = [&](int /*progress*/) {
                // With "finished" the cancel waits until the first file is in place; otherwise it
                // comes at the first progress report.
                waitUntil([&] { return !finished || Filesystem::isFile(folder / west); });
                if (!job.isCancelled())
                    job.cancel();
            };
            job.start();

            EXPECT_EQ(job.getReturnCode(), NBCode::Cancelled);
            // West may or may not be there, depending on the moment of the cancel, but East must
            // not be started.
            EXPECT_THAT(folder.entries(), testing::IsSubsetOf({west}));
            EXPECT_THAT(visibility(), testing::Each(true));
        }
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Export
