#include <nbexport/export/unifier/SortOctreeTask.h>

#include <nbexport/export/unifier/ChunkSorter.h>
#include <nbexport/export/unifier/MemoryBudget.h>
#include <nbexport/export/unifier/ParallelMergeSort.h>
#include <nbexport/foundation/files/Filesystem.h>

namespace Varnholt::Stratavox::Export {

namespace {

/// Enough to keep every core busy, and little beside what the exporter buffers.
constexpr std::uint64_t kMaxRecordsPerGroup = 500'000;
/// The merge keeps every chunk open, and a process may have only so many files.
constexpr std::uint64_t kMaxChunks = 256;
constexpr std::uint64_t kMinRecordsPerChunk = 1024;
constexpr std::uint64_t kRecordsPerLeafFileBlock = 128;

template <class Point>
std::uint64_t chunkCapacityFor(std::uint64_t recordCount)
{
    constexpr std::uint64_t kRecordSize = sizeof(PointScanData<Point>);
    const std::uint64_t largest = findLargestBuffer(recordCount * kRecordSize, sortBudget() / sizeof(Point));
    return std::max({usableShareOf(largest) / kRecordSize, recordCount / kMaxChunks + 1, kMinRecordsPerChunk});
}

} // namespace

template <class Point>
SortOctreeTask<Point>::SortOctreeTask(const std::unique_ptr<OctreeNode<Point>>& root, NBSExporter<Point>& exporter,
                                      const NBVector3d& origin, ThinningMode mode, const SegmentTable& segments)
    : m_root(root), m_exporter(exporter), m_origin(origin), m_mode(mode), m_segments(segments)
{}

template <class Point>
NBCode SortOctreeTask<Point>::run()
{
    const std::vector<Leaf*> leaves = m_root ? m_root->collectLeaves() : std::vector<Leaf*>();
    m_leafCount = leaves.size();
    m_exporter.setHasSegments(m_segments.segmentCount);

    std::span<Leaf* const> remaining(leaves);
    std::vector<SortedLeaf> group;
    while (m_leafIndex < m_leafCount && !isCancelled()) {
        std::vector<SortedLeaf> next;
        // An external sort takes the memory it finds, so nothing else may be claiming any meanwhile.
        if (std::ranges::all_of(group, [](const SortedLeaf& sorted) { return sorted.records.has_value(); }))
            forkJoin([&] { handOnGroup(group); }, [&] { next = sortNextGroup(remaining); });
        else
            handOnGroup(group);
        group = std::move(next);
    }
    return isCancelled() ? NBCode::Cancelled : NBCode::Success;
}

template <class Point>
auto SortOctreeTask<Point>::sortNextGroup(std::span<Leaf* const>& remaining) -> std::vector<SortedLeaf>
{
    // A group is either one leaf, or several that fit the budget together.
    const std::uint64_t budget = sortBudget();
    const std::uint64_t maxRecords = std::min(kMaxRecordsPerGroup, budget / sizeof(Record));
    std::vector<SortedLeaf> group;
    for (std::uint64_t records = 0; !remaining.empty(); remaining = remaining.subspan(1)) {
        records += remaining.front()->bucket()->counts().total();
        if (records > maxRecords && !group.empty())
            break;
        group.push_back({remaining.front(), std::nullopt});
    }

    parallelFor(group.size(), [&](std::size_t index) { sortLeaf(group[index], budget); });
    return group;
}

template <class Point>
void SortOctreeTask<Point>::sortLeaf(SortedLeaf& sorted, std::uint64_t budget)
{
    sorted.records = sorted.leaf->bucket()->takeRecords(budget);
    if (sorted.records)
        DataProcessing::ParallelMergeSort::parallel_merge_sort_in_place(*sorted.records, MortonPointCompare());
}

template <class Point>
void SortOctreeTask<Point>::handOnGroup(std::vector<SortedLeaf>& group)
{
    for (SortedLeaf& sorted : group) {
        if (isCancelled())
            return;
        refreshProgress();
        if (sorted.records) {
            DataProcessing::MemoryTraversal<Record> records(*sorted.records);
            handOn(*sorted.leaf, records);
        } else {
            sortExternally(*sorted.leaf);
        }
        sorted.records.reset();
        sorted.leaf->deleteLeaf();
        ++m_leafIndex;
    }
}

template <class Point>
void SortOctreeTask<Point>::sortExternally(const Leaf& leaf)
{
    const std::wstring leafFile = leaf.bucket()->filePath();
    const std::uint64_t count = leaf.bucket()->counts().flushed;
    ChunkSorter<Record> sorter(Filesystem::parentPath(leafFile), chunkCapacityFor<Point>(count));

    DataProcessing::FileTraversal<Record> unsorted(leafFile, count, kRecordsPerLeafFileBlock);
    for (bool more = unsorted.begin(); more; more = unsorted.next()) {
        if (isCancelled())
            return;
        sorter.add(*unsorted.current());
    }
    unsorted.close();

    if (const auto sorted = sorter.finish(cancelSource().get_token()))
        handOn(leaf, *sorted);
}

template <class Point>
template <class Traversal>
void SortOctreeTask<Point>::handOn(const Leaf& leaf, Traversal& records)
{
    CellSubsampler<Point> subsampler(m_exporter, leaf.cells(), m_mode, m_origin);
    for (bool more = records.begin(); more && !isCancelled(); more = records.next()) {
        Record record = *records.current();
        record.point.segmentId = m_segments.newId(record.scanIndex, record.point.segmentId);
        subsampler.add(record);
    }
    subsampler.finish();
}

template <class Point>
float SortOctreeTask<Point>::getProgress() const
{
    return m_leafCount == 0 ? 0.0F : static_cast<float>(m_leafIndex) / static_cast<float>(m_leafCount);
}

template <class Point>
std::wstring SortOctreeTask<Point>::getStatusText() const
{
    const std::uint64_t count = m_leafCount;
    std::wstring text = L"Sorting blocks";
    if (count != 0)
        text += L" (" + std::to_wstring(std::min(m_leafIndex + 1, count)) + L" of " + std::to_wstring(count) + L")";
    return text;
}

template class SortOctreeTask<BasicOctreeImportPoint>;
template class SortOctreeTask<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
