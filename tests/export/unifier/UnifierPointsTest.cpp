/*
 * Runs whole unifier jobs on numbered points and reads the written scan back, so that each kept
 * point can be traced to the source point it came from. The expected set comes from a separate
 * thinning by brute force, and is compared with the job's output while the reported memory figures
 * push the job from working in memory to spilling and to sorting on disk. A watch on its own
 * thread notes the temporary files on the way, because they are gone when the job ends. Further
 * tests feed flat, single, repeated and non-finite positions, and follow attributes and segment
 * numbers into the output.
 */
#include "ListSource.h"

#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/MemoryTesting.h>
#include <nbexport/foundation/files/NativePath.h>

#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using Attribute = NBScanMetaData::Attribute;

constexpr double kStorageTolerance = 3e-5;
constexpr std::uint64_t kMiB = 1U << 20U;

/// Notes the names of the files that are created in a folder and in the folders made in it, however briefly they
/// exist. A folder is watched as soon as it appears, long before a job has points to spill into it.
class FolderWatch
{
public:
    // The folder has to exist before a watch can be put on it, and its entry has to be in the map
    // before the thread starts, since the map belongs to that thread from then on.
    explicit FolderWatch(const std::wstring& folder)
    {
        Filesystem::createDirectory(folder);
        // An event carries only a watch descriptor and a bare name, so the descriptor is the key
        // by which the full path is found again.
        m_folders[inotify_add_watch(m_watch, Filesystem::toNative(folder).c_str(), IN_CREATE)] =
            Filesystem::toNative(folder).string();
        m_reader = std::jthread([this](const std::stop_token& stop) {
            while (!stop.stop_requested())
                readEvents();
        });
    }
    // The thread is joined here and not left to the destructor of `m_reader`, which would run only
    // after the descriptor that the thread polls had been closed.
    ~FolderWatch()
    {
        m_reader.request_stop();
        m_reader.join();
        close(m_watch);
    }

    // Names are joined by line breaks, so a part without one cannot match across two names.
    bool sawNameWith(std::string_view part)
    {
        const std::scoped_lock lock(m_mutex);
        return m_names.find(part) != std::string::npos;
    }

private:
    void readEvents()
    {
        // Bounds the wait, so that a request to stop is noticed even when nothing happens in the
        // folders.
        constexpr int kPollMilliseconds = 1;
        pollfd ready{.fd = m_watch, .events = POLLIN, .revents = 0};
        if (poll(&ready, 1, kPollMilliseconds) <= 0)
            return;
        // The events are read in place through a pointer to `inotify_event`, which needs the
        // buffer to have that type's alignment.
        alignas(inotify_event) std::array<char, 4096> events{};
        const ssize_t size = read(m_watch, events.data(), events.size());
        // A failed read gives -1 and so skips the loop.
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            // Records differ in length: `len` counts the name with its padding. A name of 10
            // characters is padded to 16 bytes and, with the 16 of the header, moves `at` on by
            // 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len > 0 ? event->name : "";
            if ((event->mask & IN_ISDIR) != 0) {
                const std::string inner = m_folders[event->wd] + "/" + name;
                m_folders[inotify_add_watch(m_watch, inner.c_str(), IN_CREATE)] = inner;
            }
            // Only the names are shared with the testing thread, so the lock does not cover the
            // map.
            const std::scoped_lock lock(m_mutex);
            m_names += name + "\n";
        }
    }

    int m_watch = inotify_init1(IN_NONBLOCK);
    std::map<int, std::string> m_folders; ///< Of the reading thread alone, once it runs.
    std::mutex m_mutex;
    std::string m_names; ///< Guarded by `m_mutex`.
    std::jthread m_reader;
};

// Gives each point its own index as its number and takes over nothing but the position. `keptOf`
// and the attribute test rely on this when they look up a source point by number.
std::vector<TestPoint> numbered(const std::vector<TestPoint>& points)
{
    std::vector<TestPoint> result;
    result.reserve(points.size());
    for (const TestPoint& point : points)
        result.push_back(numberedPoint(result.size(), point.position));
    return result;
}

/// The numbers of the points nearest to the centres of their cells, found without a tree or a sort.
std::set<std::uint32_t> thinByBruteForce(const std::vector<TestPoint>& points, double voxel)
{
    NBBox bounds;
    for (const TestPoint& point : points)
        bounds.updateBounds(point.position);
    const NBVector3d size = bounds.getSize();
    const double side = std::max({size.x, size.y, size.z});
    // The edge of a cube that would hold 10,000 points if they filled the bounds evenly, within
    // limits. For 24,000 points in 8 x 7 x 6 that is the cube root of 140, about 5.2, so the first
    // halving of the side, to about 4, is already small enough.
    const double largestLeaf = std::clamp(std::cbrt(1e4 * size.x * size.y * size.z / points.size()), 0.2, 524.288);
    double leaf = side / 2;
    while (leaf > largestLeaf)
        leaf /= 2;

    std::map<std::array<int, 6>, std::pair<double, std::uint32_t>> best;
    for (const TestPoint& point : points) {
        std::array<int, 6> leafAndCell{};
        double distance = 0;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const double inCube = point.position[axis] - bounds.getMin()[axis];
            // Keeps a point on the upper face of the cube in the last leaf. With a side of 8 and
            // leaves of 4, a point at 8 gives 6 / 4 and so leaf 1, where 8 / 4 would name a leaf 2
            // that does not exist.
            leafAndCell[axis] = static_cast<int>(std::min(inCube, side - leaf / 2) / leaf);
            // Cells are counted from the corner of their leaf, not of the cube. With leaves of 4
            // and a voxel of 0.3, a point at 4.4 is 0.4 into leaf 1, which is 1.33 voxels: cell 1,
            // and 0.17 voxels short of its centre.
            const double inLeaf = (inCube - leafAndCell[axis] * leaf) / voxel;
            leafAndCell[axis + 3] = static_cast<int>(inLeaf);
            distance += std::pow(inLeaf - leafAndCell[axis + 3] - 0.5, 2);
        }
        // Pairs compare by distance first, so of two equally near points the one with the lower
        // number wins.
        const std::pair candidate(distance, numberOf(point));
        // `emplace` leaves an entry that is already there alone and returns it, so the first point
        // of a cell is compared with itself.
        auto& held = best.emplace(leafAndCell, candidate).first->second;
        held = std::min(held, candidate);
    }
    std::set<std::uint32_t> kept;
    for (const auto& cell : best)
        kept.insert(cell.second.second);
    return kept;
}

class UnifierPoints : public testing::Test
{
protected:
    // Each call writes to the same path and so replaces the scan of the call before. The code is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<TestPoint> unify(ListSource& source, double voxel)
    {
        UnifierTask job(source, path, {100.0, voxel});
        job.start();
        EXPECT_EQ(job.getReturnCode(), NBCode::Success);
        return readScan(path);
    }

    /// Also checks that no point has moved or comes twice.
    std::set<std::uint32_t> keptOf(ListSource& source, double voxel)
    {
        std::set<std::uint32_t> kept;
        for (const TestPoint& point : unify(source, voxel)) {
            EXPECT_TRUE(kept.insert(numberOf(point)).second);
            EXPECT_TRUE(point.position.equals(source.points.at(numberOf(point)).position, kStorageTolerance));
        }
        return kept;
    }

    TempFolder folder;
    // Declared after `folder`, from which it is initialised.
    std::wstring path = folder / L"unified.nbs";
};

TEST_F(UnifierPoints, InMemorySpilledOrSortedOnDiskTheSamePointsAreKeptAsByBruteForce)
{
    struct Case
    {
        const char* name;
        std::uint64_t available;
        bool spills;
        bool sortsOnDisk;
    };
    // Coordinates as large as those of a map. Near 4,000,000 neighbouring floats are 0.25 apart,
    // so positions held as plain floats would miss the tolerance by far.
    const NBVector3d corner(500'000, 4'000'000, 300);
    const auto points = numbered(randomPoints(24'000, NBBox(corner, corner + NBVector3d(8, 7, 6))));
    const std::set<std::uint32_t> expected = thinByBruteForce(points, 0.3);
    // Makes sure that the voxel really thins the cloud; otherwise a job that drops nothing could
    // come close to the expected set.
    ASSERT_LT(expected.size(), points.size() / 2);

    for (const Case& memory : {Case{"ample", 8192 * kMiB, false, false}, Case{"short", 64 * kMiB, true, false},
                               Case{"scarce", kMiB / 16, true, true}, Case{"none", 0, true, true}}) {
        for (const bool timestamps : {false, true}) {
            SCOPED_TRACE(testing::Message() << memory.name << (timestamps ? ", with time stamps" : ""));
            const Memory::ScopedStats stats(NBMemoryStats{memory.available, 16'384 * kMiB});
            // Creates the `temp` folder before the job does, which is why that folder is still
            // expected beside the scan at the end.
            FolderWatch watch(folder / L"temp");
            ListSource source(points);
            source.pointsPerScan = 7000;
            if (timestamps)
                source.metaData.add(Attribute::Timestamps);

            // Runs the job, so it has to come before the questions to the watch.
            EXPECT_EQ(keptOf(source, 0.3), expected);
            EXPECT_EQ(watch.sawNameWith(".nodepts"), memory.spills);
            EXPECT_EQ(watch.sawNameWith("_sort_1.temp"), memory.sortsOnDisk);
            EXPECT_THAT(folder.entries(), testing::ElementsAre(L"temp", L"unified.nbs"));
        }
    }
}

TEST_F(UnifierPoints, AFlatCloudAndALineAreThinnedLikeAnyOther)
{
    // A cloud without volume makes the largest leaf fall to its lower limit of 0.2: a side of 3 is
    // halved to about 0.19 and one of 40 to about 0.16.
    for (const NBVector3d& size : {NBVector3d(3, 2, 0), NBVector3d(0, 0, 40)}) {
        ListSource source(numbered(randomPoints(3000, NBBox({}, size))));
        EXPECT_EQ(keptOf(source, 0.05), thinByBruteForce(source.points, 0.05));
    }
}

TEST_F(UnifierPoints, OnePointOrMoreThanABatchOfIdenticalOnesGiveThatPoint)
{
    for (const std::size_t count : {1, 1'000'001}) {
        // The copies all carry number 0, so a second one in the output would fail the check for
        // duplicates in `keptOf`.
        ListSource source(std::vector(count, numberedPoint(0, {-12.5, 7, 1e6})));
        EXPECT_THAT(keptOf(source, 0.005), testing::ElementsAre(0));
    }
}

TEST_F(UnifierPoints, PositionsThatAreNotFiniteAreDropped)
{
    // Each axis has its turn with a bad value. The two finite points lie 0.5 apart, a hundred
    // voxels, so neither can displace the other.
    ListSource source({numberedPoint(0, {NAN, 0, 0}), numberedPoint(1, {1, 1, 1}), numberedPoint(2, {0, INFINITY, 0}),
                       numberedPoint(3, {1.5, 1, 1}), numberedPoint(4, {0, 0, -INFINITY})});
    EXPECT_THAT(keptOf(source, 0.005), testing::ElementsAre(1, 3));
}

TEST_F(UnifierPoints, AttributesArriveAndSegmentsAreRenumberedAcrossScans)
{
    // Two scans of three points each.
    const std::vector<std::uint16_t> segments{5, 5, kNoSegmentId, 5, 5, 5};
    // Segment 5 of the first scan and segment 5 of the second are different segments and get
    // numbers of their own, 1 and 0. The mark for no segment passes through unchanged.
    const std::vector<std::uint16_t> renumbered{1, 1, kNoSegmentId, 0, 0, 0};
    ListSource source(numbered(gridPoints(6, 1, 1)));
    source.pointsPerScan = 3;
    source.metaData.coordinateSystem = L"EPSG:25832";
    for (const Attribute attribute :
         {Attribute::Normals, Attribute::Intensity, Attribute::Classification, Attribute::Timestamps})
        source.metaData.add(attribute);
    for (TestPoint& point : source.points) {
        const std::uint32_t id = numberOf(point);
        point.segmentId = segments[id];
        // Values follow from the number, so a mix-up between points shows: point 3 gets normal
        // 103, intensity 0.6 and classification 23. Its time ends in 0.375, and eighths are exact
        // in a double, so times can be compared for equality.
        point.normal = 100 + id;
        point.intensity = static_cast<float>(id) / 5;
        point.classification = 20 + id;
        point.timestamp = 1e9 + id / 8.0;
    }

    const std::vector<TestPoint> points = unify(source, 0.005);
    ASSERT_EQ(points.size(), 6U);
    for (const TestPoint& point : points) {
        const TestPoint& original = source.points[numberOf(point)];
        EXPECT_EQ(point.segmentId, renumbered[numberOf(point)]);
        EXPECT_EQ(point.normal, original.normal);
        // Half a step of 1/255, the most that rounding to such steps can change an intensity.
        EXPECT_NEAR(point.intensity, original.intensity, 0.5 / 255);
        EXPECT_EQ(point.classification, original.classification);
        EXPECT_EQ(point.timestamp, original.timestamp);
    }
    NBEngineState state;
    EXPECT_TRUE(loadScan(state, path).isLidarData());
    EXPECT_EQ(state.getProjectCurrentCoordinateSystem(), L"EPSG:25832");
}

} // namespace
} // namespace Varnholt::Stratavox::Export
