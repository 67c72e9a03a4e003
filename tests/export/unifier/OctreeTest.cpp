/*
 * Checks how records travel through the octree: a point leads to a leaf, the leaf's bucket holds
 * records in memory, and flushes move them to the leaf's file until they are taken back. The
 * fixture gives its tests one tree and one folder for those files, and numbers the records so that
 * order and loss show up. Two tests run a worker on a thread. The rest check the arithmetic of
 * memory budget, leaf size and segment numbering.
 */
#include <nbexport/export/unifier/BuildOctreeTask.h>
#include <nbexport/export/unifier/CleanupTask.h>
#include <nbexport/export/unifier/FillTreeWorker.h>
#include <nbexport/export/unifier/FlushTreeWorker.h>
#include <nbexport/export/unifier/MemoryBudget.h>
#include <nbexport/foundation/MemoryTesting.h>
#include <nbexport/foundation/threads/NBThread.h>

#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <numeric>

namespace Varnholt::Stratavox::Export {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Node = OctreeNode<BasicOctreeImportPoint>;
using Bucket = LeafBucket<BasicOctreeImportPoint>;

// Leaf files hold bare records without a header, so a file's size is a plain multiple of this.
constexpr std::uint64_t kRecordSize = sizeof(Bucket::Record);
constexpr std::size_t kRecordsPerChunk = ChunkPool::kPerChunk<Bucket::Record>;
constexpr std::uint64_t kGiB = 1ULL << 30U;

class Octree : public testing::Test
{
protected:
    // The same octant leads to the same leaf and bucket again, so tests may call this repeatedly
    // instead of keeping the reference.
    Bucket& bucketIn(unsigned octant)
    {
        const NBVector3d inside = octantBox(root->box(), octant).getCenter();
        return root->findOrCreateLeaf(inside, 1.0).findOrCreateBucket(folder.path());
    }

    /// The records' codes count up over all calls.
    void append(Bucket& bucket, std::size_t count)
    {
        std::vector<Bucket::Record> records(count);
        for (Bucket::Record& record : records)
            record.mortonCode = m_nextCode++;
        bucket.appendPoints(records);
    }

    Testing::TempFolder folder;
    // Declared after `folder`, so the tree is destroyed first, while the folder of its files still
    // exists.
    std::unique_ptr<Node> root = std::make_unique<Node>(NBBox({0, 0, 0}, {2, 2, 2}), 0.005);

private:
    std::uint64_t m_nextCode = 0;
};

TEST_F(Octree, SplitsDownToTheLeafSizeAndGivesSharedFacesToTheLowerOctant)
{
    // The root is split at least once, even where the leaf size of 100 exceeds its edge of 2.
    EXPECT_EQ(root->findOrCreateLeaf({1.5, 0.5, 1.5}, 100.0).box(), NBBox({1, 0, 1}, {2, 1, 2}));
    // Edges halve from 2 to 1, 0.5 and 0.25, the first within 0.3. The point lies on shared faces,
    // and the lower side takes it on each axis.
    EXPECT_EQ(root->findOrCreateLeaf({1, 1, 1}, 0.3).box(), NBBox({0.75, 0.75, 0.75}, {1, 1, 1}));
    EXPECT_EQ(root->findOrCreateLeaf({1, 1, 1}, 0.3).cells().getResolution(), 0.005);
}

TEST_F(Octree, StopsSplittingWhereDoublesRunOut)
{
    // Near 1e30 neighbouring doubles are about 1.4e14 apart, so halving can never reach an edge of
    // 0.2 and has to end earlier.
    Node far(NBBox({-1e30, -1e30, -1e30}, {1e30, 1e30, 1e30}), 0.005);
    for (const double x : {1e30, std::nextafter(1e30, 0.0), -1e30})
        EXPECT_TRUE(far.findOrCreateLeaf({x, x, x}, 0.2).box().pointInBox({x, x, x}));
}

TEST_F(Octree, LeafFilesGrowByFlushesAndGoWithTheirLeaves)
{
    Bucket& bucket = bucketIn(6);
    // Each flush returns what it wrote itself, not the file's total. An empty flush adds nothing:
    // 100 + 50 + 0 + 20 = 170.
    for (const std::size_t count : {100, 50, 0, 20}) {
        append(bucket, count);
        EXPECT_EQ(bucket.flushLeaf(), count);
    }
    EXPECT_EQ(Filesystem::fileSize(bucket.filePath()), 170 * kRecordSize);
    // Leaves are collected by octant, not by age: octant 1 is filled later, yet the leaf of octant
    // 6 comes last.
    append(bucketIn(1), 1);
    EXPECT_EQ(root->collectLeaves().back()->bucket(), &bucket);

    EXPECT_EQ(CleanupTask<BasicOctreeImportPoint>(root).run(), NBCode::Success);
    EXPECT_THAT(root->collectLeaves(), IsEmpty());
    EXPECT_THAT(folder.entries(), IsEmpty());
}

TEST_F(Octree, ALeafThatDoesNotFitIsFlushedAndTriedOnceMore)
{
    // Ten records in the file and five in memory. The flush makes room for five.
    for (const auto& [room, fits] : {std::pair{15U, true}, {10U, true}, {9U, false}}) {
        Bucket bucket(folder.path());
        append(bucket, 10);
        bucket.flushLeaf();
        append(bucket, 5);

        // All 15 records must fit. Room for 10 plus the 5 that the flush frees is just enough,
        // while 9 + 5 = 14 is not.
        auto records = bucket.takeRecords(room * kRecordSize);
        ASSERT_EQ(records.has_value(), fits) << room;
        if (!fits) {
            // A refusal loses nothing: the five records from memory are now in the file too.
            EXPECT_EQ(Filesystem::fileSize(bucket.filePath()), 15 * kRecordSize);
            continue;
        }
        ASSERT_EQ(records->size(), 15U);
        // The order depends on whether a flush took place, so the codes are compared only after
        // sorting.
        std::ranges::sort(*records, MortonPointCompare());
        for (std::size_t index = 0; index < records->size(); ++index)
            EXPECT_EQ((*records)[index].mortonCode, records->front().mortonCode + index);
    }
}

TEST_F(Octree, RecordsComeBackInTheirOrderWhateverChunksTheyFill)
{
    // Each part crosses a chunk's end; those in memory come first, then the file's.
    Bucket& bucket = bucketIn(3);
    append(bucket, kRecordsPerChunk * 2 + 100);
    const std::uint64_t flushed = bucket.flushLeaf();
    append(bucket, 300);
    const std::uint64_t first = bucket.reserve(kRecordsPerChunk + 7);
    // The reserved places are filled from the last to the first, as they may be written in any
    // order. Testing before the decrement lets the unsigned counter end after place 0.
    for (std::uint64_t place = kRecordsPerChunk + 7; place-- > 0;)
        bucket.at(first + place).mortonCode = flushed + first + place;
    EXPECT_EQ(bucket.counts().inMemory, kRecordsPerChunk + 307);

    const std::optional<std::vector<Bucket::Record>> records = bucket.takeRecords(kGiB);
    ASSERT_TRUE(records);
    std::vector<std::uint64_t> codes;
    for (const Bucket::Record& record : *records)
        codes.push_back(record.mortonCode);
    std::vector<std::uint64_t> expected(codes.size());
    // Memory holds the codes from `flushed` upwards, and the file, which comes last, those from 0
    // to `flushed` - 1.
    std::iota(expected.begin(), expected.end() - static_cast<std::ptrdiff_t>(flushed), flushed);
    std::iota(expected.end() - static_cast<std::ptrdiff_t>(flushed), expected.end(), 0);
    EXPECT_EQ(codes, expected);
}

TEST_F(Octree, TheScarcerTheMemoryTheMoreLeavesAreSpilledThoseWithAFileFirst)
{
    append(bucketIn(1), 10);
    bucketIn(1).flushLeaf();
    for (const auto& [octant, count] : {std::pair{0U, 500U}, {1U, 100U}, {2U, 550U}, {3U, 7U}})
        append(bucketIn(octant), count);

    // Locals are destroyed in reverse order, so the thread goes before its worker, and the worker
    // before the lock.
    std::mutex fillLock;
    FlushTreeWorker<BasicOctreeImportPoint> flusher(std::stop_source(), *root, fillLock);
    Utility::Threading::NBThread thread(flusher);
    thread.start();
    // The counts are read as soon as `spillNow` returns, so the spill must be over by then. Each
    // call starts from what the earlier ones left in memory.
    const auto inMemoryAfter = [&](double ratio) {
        flusher.spillNow(ratio);
        std::vector<std::uint64_t> counts;
        for (const Node* leaf : root->collectLeaves())
            counts.push_back(leaf->bucket()->counts().inMemory);
        return counts;
    };
    EXPECT_THAT(inMemoryAfter(1.0), ElementsAre(500, 100, 550, 7));
    // Octant 1 goes first, although two leaves are larger, because it already has a file. The
    // smallest leaf stays until the ratio is 0.
    EXPECT_THAT(inMemoryAfter(0.9), ElementsAre(500, 0, 550, 7));
    EXPECT_THAT(inMemoryAfter(0.75), ElementsAre(0, 0, 0, 7));
    EXPECT_THAT(inMemoryAfter(0.0), ElementsAre(0, 0, 0, 0));
}

/// Only a failed allocation makes the filler throw, so another worker fails in its place while its queue stands still.
TEST_F(Octree, AWorkerThatThrowsReleasesTheReaderFromAFullQueue)
{
    struct FailingWorker : TreeWorker
    {
        explicit FailingWorker(const std::stop_source& stage) : TreeWorker(stage) {}
        void work() override { throw std::bad_alloc(); }
        void stop() override {}
    };
    // Copies of a stop source share one state, so a stop requested for one worker reaches the
    // other.
    const std::stop_source stage;
    std::mutex fillLock;
    // The filler gets no thread, so nothing empties its queue. Only a stop of the shared stage can
    // end a wait in `addBatch` or `waitUntilIdle`.
    FillTreeWorker<BasicOctreeImportPoint> filler(stage, *root, 1.0, {}, folder.path(), fillLock);
    FailingWorker failing(stage);
    Utility::Threading::NBThread thread(failing);
    thread.start();

    for (int count = 0; count < 20; ++count) {
        PointBatch<BasicOctreeImportPoint> batch{.points = {{}}};
        filler.addBatch(batch);
    }
    filler.waitUntilIdle();
    EXPECT_TRUE(thread.join());
}

TEST(MemoryBudget, ABatchNeedsAmpleMemoryAndRoomForItsPoints)
{
    const auto admits = [](std::uint64_t available, std::uint64_t total) {
        // The stats apply while this object lives, so it needs a name to last until the call
        // below.
        const Memory::ScopedStats stats(NBMemoryStats{available, total});
        return hasRoomForBatch(1'000'000);
    };
    // A large amount is enough even as a small share (3 of 64), and so is a large share of a small
    // machine (1 of 4). 1 of 16 is neither, and a quarter GiB is too little for the points even
    // though half the memory is free.
    EXPECT_TRUE(admits(3 * kGiB, 64 * kGiB));
    EXPECT_TRUE(admits(kGiB, 4 * kGiB));
    EXPECT_FALSE(admits(kGiB, 16 * kGiB));
    EXPECT_FALSE(admits(kGiB / 4, kGiB / 2));
}

TEST(MemoryBudget, TheLargestBufferIsFoundByHalvingAndNeverExceedsWhatIsAvailable)
{
    // Halving between 0 and 1000 tries 500, 750, 875 and 937, then ends as the remaining gap of 63
    // is below 100. With 600 available, 750 and 625 fail and 562 fits.
    for (const auto& [available, found] : {std::pair{kGiB, 937U}, {600U, 562U}, {0U, 0U}}) {
        const Memory::ScopedStats stats(NBMemoryStats{available, kGiB});
        EXPECT_EQ(findLargestBuffer(1000, 100), found);
    }
}

TEST(LeafSize, HoldsTenThousandPointsWithinItsLimits)
{
    // A volume of 1000 shared by 10,000 points gives 10,000 of them a cube of edge 10. The cube
    // root may round, hence the tolerance.
    EXPECT_NEAR(leafSizeFor({NBBox({0, 0, 0}, {10, 10, 10}), 10'000, {}}), 10.0, 1e-12);
    // A flat box has no volume, so the lower limit applies. Two points in a huge box meet the
    // upper one.
    EXPECT_EQ(leafSizeFor({NBBox({0, 0, 0}, {10, 10, 0}), 10'000, {}}), 0.2);
    EXPECT_EQ(leafSizeFor({NBBox({0, 0, 0}, {1e4, 1e4, 1e4}), 2, {}}), 524.288);
}

TEST(SegmentTable, NumbersTheSegmentsOfAllScansMostPopulousFirst)
{
    SegmentCounts counts;
    for (const auto& [scan, segment, points] :
         {std::tuple{0, 3, 10}, {0, 7, 50}, {2, 3, 20}, {0, kNoSegmentId, 99}, {-1, 3, 99}}) {
        for (int point = 0; point < points; ++point)
            counts.add(scan, segment);
    }
    const SegmentTable table = buildSegmentTable(counts);

    EXPECT_EQ(table.segmentCount, 3U);
    // A segment is known by scan and number together, so segment 3 of scans 0 and 2 gets two ids.
    // The entries of 99 points lack a valid segment or scan and take no id, though they are the
    // largest.
    EXPECT_THAT((std::array{table.newId(0, 7), table.newId(2, 3), table.newId(0, 3)}), ElementsAre(0, 1, 2));
    EXPECT_THAT((std::array{table.newId(0, 4), table.newId(2, 7), table.newId(1, 0), table.newId(3, 3),
                            table.newId(-1, 3), table.newId(0, kNoSegmentId)}),
                testing::Each(kNoSegmentId));
}

TEST(SegmentTable, TheSmallestSegmentsGoWithoutWhenTheIdsRunOut)
{
    SegmentCounts counts;
    // Scans 0 and 1 get 40,000 segments of two points each. The single point of scan 2 makes the
    // smallest of 80,001 segments, well behind the 65,536 that get an id.
    for (int id = 0; id < 2 * 40'000; ++id) {
        counts.add(id % 2, id / 2);
        counts.add(id % 2, id / 2);
    }
    counts.add(2, 0);
    const SegmentTable table = buildSegmentTable(counts);
    EXPECT_EQ(table.segmentCount, 65'536U);
    EXPECT_EQ(table.newId(2, 0), kNoSegmentId);
}

} // namespace
} // namespace Varnholt::Stratavox::Export
