/*
 * Follows records through the sort stage: the chunk sorter orders them by code, through a file if
 * they exceed its capacity, and the octree task thins each cell and hands the surviving points to
 * an exporter. The task tests write a scan and read it back, recognising points by the number they
 * were given. Running the task only feeds the exporter, so `writeOutNBS` must follow before the
 * scan is read.
 */
#include "ListSource.h"

#include <nbexport/export/unifier/ChunkSorter.h>
#include <nbexport/export/unifier/SortOctreeTask.h>

#include <support/FullDisk.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <numeric>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using Point = BasicOctreeImportPoint;
using Record = PointScanData<Point>;

constexpr std::uint64_t kRecordCount = 1000;

/// The codes from 0 up to `kRecordCount`, out of order.
void addShuffledCodes(ChunkSorter<Record>& sorter)
{
    // 617 and 1000 share no factor, so each code comes up exactly once: 0, 617, 234, 851 and so
    // on.
    for (std::uint64_t index = 0; index < kRecordCount; ++index)
        sorter.add({.point = {}, .mortonCode = index * 617 % kRecordCount});
}

TEST(ChunkSorter, SortsWithChunksOfAnySizeAndLeavesNoFile)
{
    std::vector<std::uint64_t> expected(kRecordCount);
    std::iota(expected.begin(), expected.end(), 0);
    const TempFolder folder;
    for (const std::size_t capacity : {7, 250, 999, 1000, 5000}) {
        {
            // The inner block ends the sorter and its result before the folder is checked, since
            // the file lasts as long as they are in use.
            ChunkSorter<Record> sorter(folder.path(), capacity);
            addShuffledCodes(sorter);
            const auto sorted = sorter.finish({});
            // However many chunks there are, they share one file. A capacity of exactly 1000 still
            // needs none.
            EXPECT_EQ(folder.entries().size(), capacity < kRecordCount ? 1U : 0U);

            std::vector<std::uint64_t> codes;
            // `begin` and `next` tell whether there is a current record, so `current` is read only
            // after a true result.
            for (bool more = sorted->begin(); more; more = sorted->next())
                codes.push_back(sorted->current()->mortonCode);
            EXPECT_EQ(codes, expected) << capacity;
        }
        EXPECT_THAT(folder.entries(), testing::IsEmpty());
    }
}

TEST(ChunkSorter, AChunkThatIsCutShortOrAFullDiskIsAnError)
{
    const TempFolder folder;
    {
        ChunkSorter<Record> sorter(folder.path(), 300);
        addShuffledCodes(sorter);
        // Three full chunks of 300 have been written by now, so the file exists before `finish`.
        const std::wstring chunk = folder.entries().front();
        // One byte short of the first chunk, so its last record is incomplete.
        folder.write(chunk, folder.read(chunk).substr(0, 300 * sizeof(Record) - 1));
        EXPECT_THROW(sorter.finish({}), RecordFileError);
    }
    {
        // There is room for the first chunk only. Adding records goes on without an exception, and
        // `finish` reports the failed write.
        const FullDisk disk(300 * sizeof(Record));
        ChunkSorter<Record> sorter(folder.path(), 300);
        addShuffledCodes(sorter);
        EXPECT_THROW(sorter.finish({}), RecordFileError);
    }
    EXPECT_THAT(folder.entries(), testing::IsEmpty());
}

TEST(SortOctreeTask, EachModeKeepsItsOwnPointsOfACell)
{
    // Cells of 1 m. Points 0 to 2 share the one around x = 0.5; point 3 is alone in the next.
    const std::vector<std::pair<double, float>> xAndIntensity{{0.125, 0.2F}, {0.625, 0.1F}, {0.875, 0.9F}, {1.5, 0.0F}};
    const std::vector<std::pair<ThinningMode, std::vector<std::uint32_t>>> cases{
        {ThinningMode::KeepAll, {0, 1, 2, 3}},
        {ThinningMode::NearestToCenter, {1, 3}},
        {ThinningMode::HighestIntensity, {2, 3}}};
    const NBVector3d origin(100, 200, 300);
    const SegmentTable segments;

    for (const auto& [mode, expected] : cases) {
        const TempFolder folder;
        const auto root = std::make_unique<OctreeNode<Point>>(NBBox({0, 0, 0}, {8, 8, 8}), 1.0);
        OctreeNode<Point>& leaf = root->findOrCreateLeaf({1, 1, 1}, 4.0);
        // Point 3 arrives between the others, so the points of the shared cell are not neighbours
        // until they are sorted.
        for (const std::uint32_t id : {0, 3, 1, 2}) {
            Record record{.point = numberedPoint(id, {xAndIntensity[id].first, 0.5, 0.5})};
            record.point.intensity = xAndIntensity[id].second;
            // Codes come from the leaf's own cells, and points of one cell get the same code. That
            // is how the task finds which points compete.
            record.mortonCode = leaf.cells().pointToCode64(record.point.position);
            leaf.findOrCreateBucket(folder.path()).appendPoints({&record, 1});
        }
        NBSExporter<Point> exporter(folder / L"scan.nbs");
        exporter.setHasRGB(true);

        ASSERT_EQ(SortOctreeTask<Point>(root, exporter, origin, mode, segments).run(), NBCode::Success);
        ASSERT_TRUE(exporter.writeOutNBS());
        std::vector<std::uint32_t> kept;
        for (const TestPoint& point : readScan(folder / L"scan.nbs")) {
            kept.push_back(numberOf(point));
            // Exact comparison works because these coordinates are binary fractions that the shift
            // by the origin does not round.
            EXPECT_EQ(point.position, origin + NBVector3d(xAndIntensity[kept.back()].first, 0.5, 0.5));
        }
        EXPECT_THAT(kept, testing::UnorderedElementsAreArray(expected));
    }
}

TEST(SortOctreeTask, ALeafOfManyPiecesKeepsTheNearestPointOfEachCell)
{
    // Far more records than one piece takes, a dozen to a cell, and no two equally near a cell's centre.
    constexpr std::uint32_t kCount = 100'000;
    const NBVector3d origin(100, 200, 300);
    const SegmentTable segments;
    const TempFolder folder;
    // A leaf of edge 4 with cells of 0.2 has 20 x 20 x 20 = 8000 cells, which makes 12.5 points a
    // cell on average.
    const auto root = std::make_unique<OctreeNode<Point>>(NBBox({0, 0, 0}, {8, 8, 8}), 0.2);
    OctreeNode<Point>& leaf = root->findOrCreateLeaf({1, 1, 1}, 4.0);
    LeafBucket<Point>& bucket = leaf.findOrCreateBucket(folder.path());
    const double half = leaf.cells().getResolution() / 2;

    // The expected result, worked out apart from the task: for each cell's code, the smallest
    // squared distance and the point that has it.
    std::map<std::uint64_t, std::pair<double, std::uint32_t>> nearest;
    const std::vector<TestPoint> points = randomPoints(kCount, leaf.box(), 3);
    for (std::uint32_t id = 0; id < kCount; ++id) {
        Record record{.point = numberedPoint(id, points[id].position)};
        record.mortonCode = leaf.cells().pointToCode64(record.point.position);
        // The code leads back to the cell's lower corner, so half a cell is added on each axis.
        const NBVector3d center = leaf.cells().code64ToPoint(record.mortonCode) + NBVector3d(half, half, half);
        const double distance = (record.point.position - center).lengthSquared();
        // An existing entry is left alone here, and replaced below only by a point that is
        // strictly nearer.
        const auto [cell, isNew] = nearest.try_emplace(record.mortonCode, distance, id);
        if (!isNew && distance < cell->second.first)
            cell->second = {distance, id};
        bucket.appendPoints({&record, 1});
    }
    // Guards the test itself: with few points to a cell, thinning would have little to decide.
    ASSERT_GT(kCount, 8 * nearest.size());

    NBSExporter<Point> exporter(folder / L"scan.nbs");
    exporter.setHasRGB(true);
    ASSERT_EQ(SortOctreeTask<Point>(root, exporter, origin, ThinningMode::NearestToCenter, segments).run(),
              NBCode::Success);
    ASSERT_TRUE(exporter.writeOutNBS());
    std::vector<std::uint32_t> kept;
    for (const TestPoint& point : readScan(folder / L"scan.nbs"))
        kept.push_back(numberOf(point));
    std::vector<std::uint32_t> expected;
    for (const auto& [code, best] : nearest)
        expected.push_back(best.second);
    // The scan is ordered by cell and not by number, so both lists are sorted before the
    // comparison.
    std::ranges::sort(kept);
    std::ranges::sort(expected);
    EXPECT_EQ(kept, expected);
}

} // namespace
} // namespace Varnholt::Stratavox::Export
