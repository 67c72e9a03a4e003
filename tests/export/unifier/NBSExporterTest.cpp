/*
 * Runs the exporter from single points to a finished scan file and reads that file back. Options
 * are set first, then `writePoint` collects points, which go to temporary files in a folder of the
 * exporter's own, and `writeOutNBS` turns them into the scan. Several tests inspect those
 * temporary files or block their paths while the exporter is alive, since its destructor removes
 * them. Others starve it of disk space or threads to see that no point is lost and nothing is left
 * behind.
 */
#include <nbexport/engine/scan/IndexerInput.h>
#include <nbexport/export/unifier/NBSExporter.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>

#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/NoThreadsLeft.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>

namespace Varnholt::Stratavox::Testing {
namespace {

using Exporter = Export::NBSExporter<TestPoint>;
using BasicExporter = Export::NBSExporter<BasicOctreeImportPoint>;
using testing::ElementsAre;

// Has the same name as the class template under test, which the tests reach through the aliases
// above.
class NBSExporter : public testing::Test
{
protected:
    template <class AnyExporter>
    static bool write(AnyExporter& exporter, const std::vector<TestPoint>& points)
    {
        for (const TestPoint& point : points)
            exporter.writePoint(point);
        return exporter.writeOutNBS();
    }

    // Writes exactly as many points as one temporary file takes, which starts the writing of that
    // file on another thread.
    static void fillOneTempFile(BasicExporter& exporter)
    {
        const BasicOctreeImportPoint point;
        for (std::size_t i = 0; i < BasicExporter::kPointsPerTempFile; ++i)
            exporter.writePoint(point);
    }

    const VoxelTreeRunTime& load() { return loadScan(state, path); }

    /// The path of `name` in the running exporter's own folder in "temp".
    std::wstring ownTemp(const std::wstring& name) const
    {
        for (const std::wstring& entry : folder.entries()) {
            // The search starts behind the slash of "temp/", so a second slash rules out files
            // inside the folder and only the folder itself matches.
            if (entry.starts_with(L"temp/indexer-") && entry.find(L'/', 5) == std::wstring::npos)
                return folder / (entry + L"/" + name);
        }
        ADD_FAILURE() << "no folder of the exporter's own";
        return {};
    }

    // Has to come before `path`, whose initialiser uses it.
    TempFolder folder;
    std::wstring path = folder / L"scan.nbs";
    NBEngineState state;
};

TEST_F(NBSExporter, PointsComeBackWithEveryAttributeAndWithinAHair)
{
    constexpr double kTolerance = 0.05e-3;
    const std::pair<std::size_t, NBBox> clouds[] = {
        {70'000, {{}, 30.0}},
        {2'000, {{480'000, 5'400'000, 300}, 254.0}},
        {2'000, {{-480'000, -5'400'000, 0}, 100'000.0}},
    };
    for (const auto& [count, box] : clouds) {
        std::vector<TestPoint> points = randomPoints(count, box);
        for (std::size_t i = 0; i < count; ++i) {
            // The scan may hold the points in another order, so the timestamp carries the index by
            // which each is found again.
            points[i].timestamp = static_cast<double>(i);
            points[i].classification = static_cast<std::uint8_t>(i);
            // Ids 0 to 2 fit the count of 3 given below, and every fourth point has no segment.
            points[i].segmentId = i % 4 == 3 ? kNoSegmentId : i % 4;
        }
        Exporter exporter(path);
        exporter.setHasIntensity(true);
        exporter.setHasTimestamps(true);
        exporter.setHasSegments(3);
        ASSERT_TRUE(write(exporter, points));

        const auto attributesOf = [](const TestPoint& p) {
            return std::tie(p.color, p.intensity, p.normal, p.classification, p.segmentId);
        };
        std::vector<int> seen(count);
        for (const TestPoint& read : readScan(path)) {
            const auto index = static_cast<std::size_t>(read.timestamp);
            // `at` throws on a timestamp that was never written, and the counts expose points that
            // are lost or doubled.
            ++seen.at(index);
            ASSERT_LE(read.position.distanceTo(points[index].position), kTolerance);
            ASSERT_TRUE(attributesOf(read) == attributesOf(points[index])) << index;
        }
        EXPECT_EQ(seen, std::vector<int>(count, 1));
    }
}

TEST_F(NBSExporter, TheScanSaysWhatTheExporterWasTold)
{
    BasicExporter plain(path);
    // Has no effect with this point type, which carries no timestamp.
    plain.setHasTimestamps(true);
    // A scan without points is still written and can be loaded; it just has no containers.
    ASSERT_TRUE(write(plain, {}));
    const VoxelTreeRunTime& empty = load();
    EXPECT_EQ(empty.getAmountOfVoxelContainers(), 0U);
    EXPECT_TRUE(empty.hasNormals());
    EXPECT_FALSE(empty.hasRGB() || empty.hasIntensity() || empty.hasSegmentInfo() || empty.isLidarData());
    EXPECT_FALSE(empty.hasTimeStamp()) << "the basic record has none";

    BasicExporter told(path);
    told.setHasRGB(true);
    told.setHasNormals(false);
    told.setIsTerrestrialScan(false);
    told.setCoordinateSystem(L"Gau\u00DF-Kr\u00FCger");
    told.setPose({.translation = {5, 6, 7}, .rotation = {}});
    ASSERT_TRUE(write(told, gridPoints(1, 1, 1)));
    const VoxelTreeRunTime& scan = load();
    EXPECT_TRUE(scan.hasRGB() && scan.isLidarData() && !scan.hasNormals());
    EXPECT_EQ(scan.getCoordinateSystem(), L"Gau\u00DF-Kr\u00FCger");
    EXPECT_EQ(scan.getPointCloudProvider(), PointCloudProvider::Unifier);
    // The only point lies at the origin of the scan, so the pose alone decides where the box
    // begins.
    EXPECT_THAT(scan.getBoundingBox().getMin(), IsNear({5, 6, 7}));
}

TEST_F(NBSExporter, OnlyIntensitiesBeyondZeroToOneAreScaled)
{
    // Values within 0 to 1 are multiplied by 255: 0.2 gives 51. Beyond that the range is stretched
    // from lowest to highest: 600 between 100 and 1100 gives 127.5, stored as 128. Equal values
    // have no range and become 255. NaN becomes 0 and infinity 255, and neither widens the range,
    // since 0.2 beside them still gives 51.
    const std::pair<std::vector<float>, std::vector<int>> cases[] = {
        {{0.2F, 0.4F, 0.6F}, {51, 102, 153}}, {{-2048, 0, 2047}, {0, 128, 255}},     {{100, 600, 1100}, {0, 128, 255}},
        {{700, 700, 700}, {255, 255, 255}},   {{NAN, 0.2F, INFINITY}, {0, 51, 255}},
    };
    for (const auto& [intensities, bytes] : cases) {
        std::vector<TestPoint> points = gridPoints(3, 1, 1);
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i].intensity = intensities[i];
        Exporter exporter(path);
        exporter.setHasIntensity(true);
        ASSERT_TRUE(write(exporter, points));
        std::vector<int> read;
        for (const TestPoint& point : readScan(path))
            read.push_back(point.color.w);
        EXPECT_EQ(read, bytes);
    }
}

TEST_F(NBSExporter, SegmentBoxesAreCentredAndAnIdBeyondTheCountHasNone)
{
    // The points run from x = 0 to 4, so their centre is 2 and the box of points 0 and 1 runs from
    // -2 to -1.
    std::vector<TestPoint> points = gridPoints(5, 1, 1);
    points[0].segmentId = points[1].segmentId = 0;
    points[2].segmentId = 2;
    points[3].segmentId = 60'000;
    Exporter exporter(path);
    exporter.setHasSegments(2);
    ASSERT_TRUE(write(exporter, points));

    const std::string bytes = readFile(ownTemp(L"segInfo.temp09"));
    std::array<SegmentRecord, 2> records;
    // Has to stop the test on a mismatch, because the copy below would otherwise overrun `records`
    // or leave it partly unset.
    ASSERT_EQ(bytes.size(), sizeof records);
    std::memcpy(records.data(), bytes.data(), bytes.size());
    EXPECT_EQ(records[0].bounds, NBBox({-2, 0, 0}, {-1, 0, 0}));
    EXPECT_TRUE(records[1].bounds.isEmpty());
    // The id has no box, but the point keeps it unchanged.
    EXPECT_EQ(readScan(path)[3].segmentId, 60'000);
}

TEST_F(NBSExporter, StartsANewTempFileEveryTwoMillionPoints)
{
    BasicExporter exporter(path);
    fillOneTempFile(exporter);
    ASSERT_TRUE(write(exporter, gridPoints(1, 1, 1)));
    // Each file has 8 bytes ahead of its points and 40 bytes for each point, so the second, with
    // one point, has 48.
    EXPECT_EQ(Filesystem::fileSize(ownTemp(L"inter7_00.temp05")), 8 + 2'000'000 * 40);
    EXPECT_EQ(Filesystem::fileSize(ownTemp(L"inter7_01.temp05")), 8 + 40);
    EXPECT_EQ(load().getTotalAmountOfPoints(), 2'000'001U);
}

TEST_F(NBSExporter, PointsThatCouldNotBeWrittenInTimeAreNotLost)
{
    // A file is written while the next points come in, so the first is sure to meet the full disk once the second
    // is full too.
    BasicExporter exporter(path);
    {
        const FullDisk disk(100);
        fillOneTempFile(exporter);
        fillOneTempFile(exporter);
    }
    // The disk has room again by now, so the points held back since the failure can go out.
    ASSERT_TRUE(exporter.writeOutNBS());
    EXPECT_EQ(load().getTotalAmountOfPoints(), 4'000'000U);
}

TEST_F(NBSExporter, AFileThatFailsTakesTheFilesWrittenAfterItBackWithIt)
{
    // The first file cannot be made; the second, written meanwhile, can. Both sets of points go out again, in order.
    BasicExporter exporter(path);
    const std::wstring first = ownTemp(L"inter7_00.temp05");
    const std::wstring second = ownTemp(L"inter7_01.temp05");
    // A folder at this path keeps the file from being created until it is removed below.
    ASSERT_TRUE(Filesystem::createDirectory(first));
    fillOneTempFile(exporter);
    fillOneTempFile(exporter);
    // Once the second is complete, the first has long failed.
    constexpr std::uint64_t kFullSize = 8 + BasicExporter::kPointsPerTempFile * sizeof(BasicOctreeImportPoint);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Filesystem::fileSize(second) != kFullSize && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait above also ends at its deadline, so the size is checked again before the test goes
    // on.
    ASSERT_EQ(Filesystem::fileSize(second), kFullSize);
    ASSERT_TRUE(Filesystem::remove(first));

    ASSERT_TRUE(exporter.writeOutNBS());
    // A total of 6,000,000 would mean that the second file's points were taken both from the file
    // and from the repeat.
    EXPECT_EQ(load().getTotalAmountOfPoints(), 4'000'000U);
    EXPECT_FALSE(Filesystem::exists(second));
}

TEST_F(NBSExporter, AFullFileWithoutAThreadToWriteItFailsAndLeavesNothing)
{
    {
        BasicExporter exporter(path);
        // Made after the exporter, so that only the thread for the full file is refused, and gone
        // again before the exporter is destroyed.
        const NoThreadsLeft noThreads;
        EXPECT_THROW(fillOneTempFile(exporter), std::system_error);
    }
    EXPECT_THAT(folder.entries(), testing::IsEmpty());
}

TEST_F(NBSExporter, ATempFileThatCannotBeWrittenFailsTheScanWhichTheLogNamesWithTheCause)
{
    // The temporary files go with the exporter, so the line names the scan, or the place that the caller stages it for.
    const std::wstring staged = folder / L"staged.part";
    for (const std::wstring name : {L"inter7_00.temp05", L"segInfo.temp09"}) {
        // Empty means that the exporter gets no separate name to report. In both rounds the log
        // has to name `path`, even when the scan is written to `staged`.
        for (const std::wstring& reported : {std::wstring(), path}) {
            Exporter exporter(reported.empty() ? path : staged, reported);
            exporter.setHasSegments(1);
            Filesystem::createDirectory(ownTemp(name));
            const LogCapture log;
            EXPECT_FALSE(write(exporter, gridPoints(2, 2, 2)));
            EXPECT_THAT(log.complaints(),
                        ElementsAre(wideToUtf8(path) + ": cannot write a temporary file: " + std::strerror(EISDIR)));
            EXPECT_FALSE(Filesystem::exists(path) || Filesystem::exists(staged));
            // `ownTemp` takes the first folder that matches, so one left from this round could be
            // mistaken for that of the next.
            Filesystem::removeAll(folder / L"temp");
        }
    }
}

TEST_F(NBSExporter, RemovesItsKindOfFilesAndOnlyAFolderOfItsOwn)
{
    std::optional<Exporter> exporter(path);
    ASSERT_TRUE(write(*exporter, gridPoints(2, 2, 2)));
    exporter.reset();
    EXPECT_THAT(folder.entries(), ElementsAre(L"scan.nbs"));

    // A "temp" folder that was there before the exporter has to survive it, even when empty.
    Filesystem::createDirectory(folder / L"temp");
    exporter.emplace(path);
    exporter.reset();
    EXPECT_THAT(folder.entries(), ElementsAre(L"scan.nbs", L"temp"));

    // Matching is by exact case, which spares a.TEMP05, and leftovers of the exporter's kind go
    // even though this exporter did not write them.
    for (const std::wstring name : {L"inter7_00.temp05", L"x.temp11", L"segInfo.temp09", L"notes.txt", L"a.TEMP05"})
        folder.write(L"temp/" + name, "old");
    exporter.emplace(path);
    exporter.reset();
    EXPECT_THAT(folder.entries(), ElementsAre(L"scan.nbs", L"temp", L"temp/a.TEMP05", L"temp/notes.txt"));
}

TEST_F(NBSExporter, OnlyAStopTokenCancelsInAdvance)
{
    Exporter stopped(path);
    std::stop_source stop;
    stop.request_stop();
    stopped.writePoint({});
    EXPECT_FALSE(stopped.writeOutNBS(stop.get_token()));
    EXPECT_FALSE(Filesystem::exists(path));

    Exporter exporter(path);
    // Nothing is running yet, so this must not carry over to the `writeOutNBS` that follows,
    // unlike a token that was stopped beforehand.
    exporter.cancel();
    EXPECT_EQ(exporter.getProgress(), 0.0);
    EXPECT_FALSE(exporter.isIndexingToNBS());
    EXPECT_TRUE(write(exporter, gridPoints(2, 2, 2)));
    EXPECT_EQ(exporter.getProgress(), 100.0);
    // Stays true after the work is done, so it does not tell whether indexing is still under way.
    EXPECT_TRUE(exporter.isIndexingToNBS());
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
