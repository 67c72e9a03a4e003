/*
 * Drains an engine state's data source in two ways, one point at a time and in runs, and expects
 * the same points, status and progress from both. The fixture writes three scans to a temporary
 * folder and adds them to one state. Two helpers collect what a source serves into lists of the
 * same record, which the tests compare. Where both helpers are used, the run-wise pass comes
 * second on the same source, so it has to start over by itself.
 */
#include <nbexport/export/NBEngineStateDataSource.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>

#include <support/TempFolder.h>
#include <support/TestScan.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;

/// A point as a consumer gets it, and the progress that a poller sees once it has been served.
struct Served
{
    TestPoint point;
    int scanId = 0;
    double progress = 0.0;
};

// Compares the points byte by byte, so a NaN matches an identical NaN while 0.0 and -0.0 differ.
// Progress is left out, because `inRuns` knows it just for the last point of a run.
bool sameStoredPoints(const std::vector<Served>& a, const std::vector<Served>& b)
{
    return std::ranges::equal(a, b, [](const Served& x, const Served& y) {
        return std::memcmp(&x.point, &y.point, sizeof(x.point)) == 0 && x.scanId == y.scanId;
    });
}

std::vector<Served> pointByPoint(NBEngineStateDataSource& source)
{
    std::vector<Served> served;
    EXPECT_TRUE(source.open());
    while (source.advancePoint()) {
        Served& next = served.emplace_back();
        source.getPosition(next.point.position);
        source.getColor(next.point.color);
        source.getIntensity(next.point.intensity);
        source.getNormal(next.point.normal);
        source.getSegmentId(next.point.segmentId);
        source.getClassification(next.point.classification);
        source.getTimestamp(next.point.timestamp);
        next.scanId = source.getScanId();
        next.progress = source.getStatusProgress();
    }
    return served;
}

/// The progress is that which a poller sees while the run that the point ends is consumed; elsewhere it is unknown.
std::vector<Served> inRuns(NBEngineStateDataSource& source)
{
    std::vector<Served> served;
    EXPECT_TRUE(source.serveInRuns([&](std::span<const TestPoint> points, int scanId) {
        for (const TestPoint& point : points)
            served.push_back({point, scanId, -1.0});
        // Has to be read inside the callback, before the source moves on to the next run. It
        // relies on the run not being empty.
        served.back().progress = source.getStatusProgress();
        return true;
    }));
    return served;
}

class EngineStateSource : public testing::Test
{
protected:
    void SetUp() override
    {
        // Small containers and deleted points make runs that end inside a container and records that are skipped.
        const NBVector3d site(500'000, 5'400'000, 250);
        addScan(state, folder / L"turned.nbs", randomPoints(9000, NBBox({0, 0, 0}, {30, 20, 10}), 3),
                {.timestamps = true,
                 .segmentCount = 4,
                 .pose = {site, {10, 20, 30}},
                 .pointsPerContainer = 5000,
                 .deleted = [](const NBVector3d& p) { return p.x < 3; }});
        addScan(state, folder / L"plain.nbs", gridPoints(12, 10, 8), {.normals = false, .pointsPerContainer = 100});
        addScan(state, folder / L"hidden.nbs", gridPoints(2, 2, 2)).setVisible(false);
        // The extra (3, 4, 5) keeps the geo reference apart from the translation of the first
        // scan's pose, so that taking one for the other shifts the points.
        state.getPointCloudProject()->setGeoReference(site + NBVector3d(3, 4, 5));
    }

    TempFolder folder;
    NBEngineState state;
};

TEST_F(EngineStateSource, ServesTheSamePointsInRunsAsOneAtATime)
{
    for (const bool geoGlobal : {false, true}) {
        SCOPED_TRACE(geoGlobal ? "geo-global" : "scan coordinates");
        NBEngineStateDataSource source(state, geoGlobal);
        const std::vector<Served> expected = pointByPoint(source);
        // The first scan holds 9000 points before its deletions, so a larger count needs the
        // second scan, which has 12 * 10 * 8 = 960, as well.
        ASSERT_GT(expected.size(), 9000U);

        const std::vector<Served> served = inRuns(source);
        // Must stop the test on failure, since the loop below uses the indices of `served` in
        // `expected`.
        ASSERT_TRUE(sameStoredPoints(served, expected));
        for (std::size_t index = 0; index < served.size(); ++index) {
            if (served[index].progress >= 0.0) {
                EXPECT_EQ(served[index].progress, expected[index].progress) << "at point " << index;
            }
        }
        EXPECT_EQ(source.getStatus(), INBUserDataSource::Status::Success);
        EXPECT_EQ(source.getStatusProgress(), 1.0);
        std::wstring message;
        source.getStatusMessage(message);
        EXPECT_EQ(message, L"Completed");
    }
}

TEST_F(EngineStateSource, AScanCutShortEndsTheRunsWhereItEndsThePoints)
{
    const std::wstring path = folder / L"turned.nbs";
    // The state has already loaded the whole file in `SetUp`, so opening still works and the
    // failure comes while points are served.
    std::filesystem::resize_file(Filesystem::toNative(path), Filesystem::fileSize(path).value_or(0) / 2);
    NBEngineStateDataSource source(state, true);
    const std::vector<Served> expected = pointByPoint(source);
    ASSERT_EQ(source.getStatus(), INBUserDataSource::Status::Failed);

    // `inRuns` also expects `serveInRuns` to return true here: a read failure shows in the status
    // and not in the return value.
    EXPECT_TRUE(sameStoredPoints(inRuns(source), expected));
    EXPECT_EQ(source.getStatus(), INBUserDataSource::Status::Failed);
}

TEST_F(EngineStateSource, StopsServingRunsWhenTheConsumerSaysSo)
{
    NBEngineStateDataSource source(state, true);
    std::size_t runs = 0;
    // The callback accepts the first run (1 < 2) and refuses the second (2 < 2 is false). The
    // refusal makes the call return false, yet it does not count as a failure of the source.
    EXPECT_FALSE(source.serveInRuns([&](std::span<const TestPoint>, int) { return ++runs < 2; }));
    EXPECT_EQ(runs, 2U);
    EXPECT_EQ(source.getStatus(), INBUserDataSource::Status::Success);
    EXPECT_LT(source.getStatusProgress(), 1.0);
}

} // namespace
} // namespace Varnholt::Stratavox::Export
