#include "ListSource.h"

#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/MemoryTesting.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/threads/ForkJoinTesting.h>

#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using Attribute = NBScanMetaData::Attribute;

/// Each scan file gets an identifier of its own, and the header's checksum covers it. Nothing else may differ.
constexpr std::size_t kHeaderChecksumAt = 16;
constexpr std::size_t kHeaderChecksumSize = 4;
constexpr std::size_t kScanIdAt = 24;
constexpr std::size_t kScanIdSize = 16;

/// Several scans with segments and every attribute; a dense cluster gives leaves large enough to be sorted on many
/// cores, and copies of some of its points with other attributes give cells whose nearest points tie.
std::unique_ptr<ListSource> sourceWithTies(std::size_t count, bool timestamps)
{
    std::vector<TestPoint> points = randomPoints(count, NBBox({-40, 10, 2}, {25, 60, 9}));
    const std::vector<TestPoint> cluster = randomPoints(count / 2, NBBox({1, 20, 3}, {1.5, 20.4, 3.3}), 7);
    points.insert(points.end(), cluster.begin(), cluster.end());
    for (std::size_t index = 0; index < count / 10; ++index)
        points.push_back(points[count + index * 3]);
    for (std::size_t index = 0; index < points.size(); ++index) {
        TestPoint& point = points[index];
        point = TestPoint{numberedPoint(static_cast<std::uint32_t>(index), point.position)};
        point.intensity = static_cast<float>(index % 251) / 251;
        point.normal = static_cast<std::uint16_t>(index * 31);
        point.segmentId = index % 5 == 0 ? kNoSegmentId : static_cast<std::uint16_t>(index % 9);
        point.classification = static_cast<std::uint8_t>(index % 17);
        point.timestamp = 1e9 + static_cast<double>(index) / 64;
    }

    auto source = std::make_unique<ListSource>(std::move(points));
    source->pointsPerScan = count / 3;
    for (const Attribute attribute : {Attribute::Intensity, Attribute::Normals, Attribute::Classification})
        source->metaData.add(attribute);
    if (timestamps)
        source->metaData.add(Attribute::Timestamps);
    return source;
}

std::vector<char> contentsOf(const std::wstring& path)
{
    std::ifstream file(Filesystem::toNative(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void unify(ListSource& source, const std::wstring& path, double voxel)
{
    UnifierTask job(source, path, {100.0, voxel});
    job.start();
    ASSERT_EQ(job.getReturnCode(), NBCode::Success);
}

/// While it lives, the work that the unifier spreads over the cores runs on one thread.
class OneThread
{
public:
    OneThread() { Testing::runForksInline(true); }
    ~OneThread() { Testing::runForksInline(false); }
    OneThread(const OneThread&) = delete;
    OneThread& operator=(const OneThread&) = delete;
};

std::vector<char> unifiedWith(bool oneThread, ListSource& source, const std::wstring& path)
{
    std::optional<OneThread> limit;
    if (oneThread)
        limit.emplace();
    unify(source, path, 0.002);
    return contentsOf(path);
}

TEST(UnifierRepeatability, OneThreadAndAllThreadsWriteTheSameFile)
{
    TempFolder folder;
    for (const bool timestamps : {false, true}) {
        SCOPED_TRACE(timestamps ? "with time stamps" : "without time stamps");
        const std::unique_ptr<ListSource> source = sourceWithTies(200'000, timestamps);
        std::vector<char> alone = unifiedWith(true, *source, folder / L"alone.nbs");
        std::vector<char> together = unifiedWith(false, *source, folder / L"together.nbs");
        ASSERT_GT(alone.size(), kScanIdAt + kScanIdSize);
        ASSERT_EQ(alone.size(), together.size());

        // The identifiers differ, so the mask covers them.
        EXPECT_FALSE(std::equal(alone.begin() + kScanIdAt, alone.begin() + kScanIdAt + kScanIdSize,
                                together.begin() + kScanIdAt));
        for (std::vector<char>* file : {&alone, &together}) {
            std::fill_n(file->begin() + kHeaderChecksumAt, kHeaderChecksumSize, 0);
            std::fill_n(file->begin() + kScanIdAt, kScanIdSize, 0);
        }
        EXPECT_TRUE(alone == together);
    }
}

TEST(UnifierRepeatability, AFixtureKeepsThePointsAndOrderItAlwaysHad)
{
    // Recorded from a build that is known to be right. A change here changes what users get.
    struct Case
    {
        bool timestamps;
        double voxel;
        std::size_t pointsPerScan;
        std::size_t points;
        std::uint32_t checksum;
    };
    TempFolder folder;
    // All in one scan, a batch goes into the tree in several parts.
    for (const Case& expected :
         {Case{false, 0.002, 10'000, 44980, 1147333049U}, Case{true, 0.002, 10'000, 44980, 2969336840U},
          Case{false, 1.0, 10'000, 16916, 2168577563U}, Case{true, 0.002, SIZE_MAX, 44980, 1374117225U}}) {
        SCOPED_TRACE(testing::Message() << expected.timestamps << " " << expected.voxel << " "
                                        << expected.pointsPerScan);
        const std::unique_ptr<ListSource> source = sourceWithTies(30'000, expected.timestamps);
        source->pointsPerScan = expected.pointsPerScan;
        unify(*source, folder / L"fixture.nbs", expected.voxel);
        const std::vector<TestPoint> points = readScan(folder / L"fixture.nbs");
        EXPECT_EQ(points.size(), expected.points);
        EXPECT_EQ(crc32c(points.data(), points.size() * sizeof(TestPoint)), expected.checksum);
    }
}

/// Random points in the cube from 0 to 8, whose leaves are cubes of 1 between whole coordinates. The point at each of
/// `faceAt` lies on the face between two leaves, and the point before it in the upper one of them: a point stays in
/// the leaf of the point before it, unless it starts a batch of the source's points, in which case it goes to the
/// lower leaf. There it lies beyond the leaf's last cells, in a cell of its own, and is kept; each of them lies in
/// another such cell. The points from `copiesFrom` on repeat the positions of earlier ones, so that which of two
/// equally near points a cell keeps follows their order in the leaf.
std::unique_ptr<ListSource> sourceWithPointsOnFaces(std::size_t count, const std::vector<std::size_t>& faceAt,
                                                    std::size_t copiesFrom)
{
    std::vector<TestPoint> points = randomPoints(count, NBBox({0, 0, 0}, {8, 8, 8}), 5);
    points.front().position = {0, 0, 0};
    points.back().position = {8, 8, 8};
    constexpr double kCell = 0.25;
    for (std::size_t face = 0; face < faceAt.size(); ++face) {
        const double y = kCell / 2 + kCell * static_cast<double>(face);
        points[faceAt[face] - 1].position = {4.5, y, 2.5};
        points[faceAt[face]].position = {4, y, 2.5};
    }
    constexpr std::size_t kCopyDistance = 150'000;
    for (std::size_t index = copiesFrom; index < count - 1; ++index)
        points[index].position = points[index - kCopyDistance].position;
    for (std::size_t index = 0; index < count; ++index)
        points[index] = TestPoint{numberedPoint(static_cast<std::uint32_t>(index), points[index].position)};
    return std::make_unique<ListSource>(std::move(points));
}

TEST(UnifierRepeatability, PointsOnALeafFaceAndTheirOrderInTheLeafAreAsTheyAlwaysWere)
{
    // Recorded from a build that is known to be right. A change here changes what users get.
    struct Case
    {
        const char* name;
        std::size_t pointsPerScan;
        std::vector<std::size_t> faceAt;
        /// While the tree is built, where the stage asks before a batch; ample elsewhere.
        NBMemoryStats whileBuilding;
        std::size_t copiesFrom;
        std::size_t points;
        std::uint32_t checksum;
    };
    constexpr std::size_t kPoints = 1'300'000;
    constexpr std::size_t kNoCopies = kPoints;
    constexpr NBMemoryStats kAmple{64ULL << 30U, 64ULL << 30U};
    constexpr NBMemoryStats kShort{64ULL << 20U, 64ULL << 30U};
    // Room for a scan of 300,000 points, not for a batch of a million.
    constexpr NBMemoryStats kRoomForAScan{200ULL << 20U, 400ULL << 20U};
    TempFolder folder;
    for (const Case& expected :
         {Case{"one scan",
               SIZE_MAX,
               {16'384, 250'000, 266'384, 500'000, 1'000'000, 1'250'000},
               kAmple,
               kNoCopies,
               32770,
               156569385U},
          Case{"scans of 300,000", 300'000, {300'000, 550'000, 1'000'000}, kAmple, kNoCopies, 32770, 585850052U},
          Case{"short of memory", SIZE_MAX, {}, kShort, 1'260'000, 32769, 981181535U},
          Case{"scans of 300,000 with room for each", 300'000, {}, kRoomForAScan, 750'000, 32769, 268269768U}}) {
        SCOPED_TRACE(expected.name);
        const std::unique_ptr<ListSource> source =
            sourceWithPointsOnFaces(kPoints, expected.faceAt, expected.copiesFrom);
        source->pointsPerScan = expected.pointsPerScan;
        const std::wstring path = folder / L"faces.nbs";
        UnifierTask job(*source, path, {100.0, 0.25});
        // Short only where the stage that fills the tree asks before a batch: the flusher's own round every two
        // seconds would spill at whatever point the filler has reached.
        const std::thread::id jobThread = std::this_thread::get_id();
        const Memory::ScopedStats stats([&] {
            const bool isShort =
                std::this_thread::get_id() == jobThread && job.getProgressString().starts_with(L"Indexing");
            return isShort ? expected.whileBuilding : kAmple;
        });
        job.start();
        ASSERT_EQ(job.getReturnCode(), NBCode::Success);
        const std::vector<TestPoint> points = readScan(path);
        EXPECT_EQ(points.size(), expected.points);
        EXPECT_EQ(crc32c(points.data(), points.size() * sizeof(TestPoint)), expected.checksum);
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Export
