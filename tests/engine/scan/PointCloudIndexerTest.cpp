/*
 * Builds a scan file from several raw point files and a segment file, over a target that already
 * holds other content. The input describes each point file by path, point count and checksum, and
 * the indexer has to find the files as described. Whenever it is cancelled or fails, the earlier
 * target must survive and no additional file may stay in the folder. Failures must also name the
 * path concerned in the log.
 */
#include <nbexport/engine/scan/PointCloudIndexer.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/geometry/SafeRange.h>

#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Testing {
namespace {

/// Two point files of the same space and a segment file, to be indexed over an earlier scan.
class Indexer : public testing::Test
{
protected:
    Indexer()
    {
        addPointFile(L"a", randomPoints(300, {{}, 10.0}, 1));
        addPointFile(L"b", randomPoints(100, {{}, 10.0}, 2));
        input.description.segmentCount = 2;
        input.segmentFile = folder.write(L"segments", std::string(2 * sizeof(SegmentRecord), '\0'));
    }

    // A point file is a 64-bit count followed by the raw records. The checksum covers the records
    // alone, without the count.
    void addPointFile(const std::wstring& name, const std::vector<TestPoint>& points)
    {
        const std::uint64_t count = points.size();
        const std::string records(reinterpret_cast<const char*>(points.data()), count * sizeof(TestPoint));
        const std::string bytes = std::string(reinterpret_cast<const char*>(&count), sizeof count) + records;
        input.pointFiles.push_back({folder.write(name, bytes), count, crc32c(records.data(), records.size())});
    }

    bool index(const std::function<void(int)>& onProgress = [](int) {})
    {
        return PointCloudIndexer<TestPoint>(input, cancel.get_token(), onProgress).convertToNativeFormat(target);
    }

    // Compares the folder's entries before and after, so a partly written file left behind fails
    // the test just as a changed target does.
    void expectFailureNaming(const std::wstring& path)
    {
        const std::vector<std::wstring> before = folder.entries();
        const LogCapture log;
        EXPECT_FALSE(index());
        EXPECT_TRUE(log.contains(path)) << log.text();
        EXPECT_EQ(readFile(target), "earlier");
        EXPECT_EQ(folder.entries(), before);
    }

    TempFolder folder;
    // Needs folder, which is therefore declared first. With a, b and segments from the constructor
    // the folder has four entries.
    std::wstring target = folder.write(L"scan.nbs", "earlier");
    ImportStatusData input;
    std::stop_source cancel;
};

TEST_F(Indexer, JoinsAllFilesAndReportsProgress)
{
    std::vector<int> progress;
    ASSERT_TRUE(index([&](int percent) { progress.push_back(percent); }));
    // Progress follows the points: after the first file 300 of 400 are done, which is 75 percent.
    EXPECT_THAT(progress, testing::ElementsAre(75, 100));
    EXPECT_EQ(readScan(target).size(), 400U);
}

TEST_F(Indexer, ACancelLeavesTheEarlierFile)
{
    // A stop at 100 comes after all points are read and must still keep the target from being
    // replaced.
    for (const int moment : {75, 100}) {
        // A stop request cannot be taken back, so each round needs a new source.
        cancel = {};
        EXPECT_FALSE(index([&](int percent) {
            if (percent == moment)
                cancel.request_stop();
        }));
        EXPECT_EQ(readFile(target), "earlier");
        EXPECT_EQ(folder.entries().size(), 4U);
    }
}

TEST_F(Indexer, AMissingShortOrChangedInputFails)
{
    for (const std::wstring& path : {input.pointFiles[1].path, input.segmentFile}) {
        const std::string healthy = readFile(path);
        writeFile(path, healthy.substr(0, healthy.size() - 1));
        expectFailureNaming(path);
        Filesystem::remove(path);
        expectFailureNaming(path);
        writeFile(path, healthy);
    }
    // The new b has the same length as the old one. The earlier entry in pointFiles still carries
    // the old checksum, and only that tells the two apart.
    addPointFile(L"b", randomPoints(100, {{}, 10.0}, 3));
    expectFailureNaming(folder / L"b");
}

TEST_F(Indexer, APositionThatCouldNotBeLoadedAgainFails)
{
    for (const double value : {std::nan(""), HUGE_VAL, 2 * kSafeRange}) {
        addPointFile(L"c", pointsAt({{1, 2, 3}, {1, value, 3}}));
        expectFailureNaming(folder / L"c");
        // Without this the bad entry would stay in the input and make the next round fail whatever
        // its own value.
        input.pointFiles.pop_back();
    }
}

TEST_F(Indexer, AScanThatCannotBeWrittenFails)
{
    {
        // The room suffices for the header and 1000 bytes more, so writing fails partway. The
        // limit ends with this block.
        const FullDisk disk(OctreeFileHeader::kSize + 1000);
        expectFailureNaming(target);
    }
    input.description.pose.rotation.z = NAN;
    expectFailureNaming(target);
    // The pose is made valid again so that the next failure comes from the name alone, which is as
    // long as the whole header and cannot fit into it.
    input.description.pose = {};
    input.description.metaData.coordinateSystem.assign(OctreeFileHeader::kSize, L'x');
    expectFailureNaming(target);
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
