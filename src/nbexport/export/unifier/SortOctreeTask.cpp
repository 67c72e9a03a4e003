#include <nbexport/export/unifier/SortOctreeTask.h>

#include <nbexport/export/unifier/ChunkSorter.h>
#include <nbexport/export/unifier/MemoryBudget.h>
#include <nbexport/export/unifier/ParallelMergeSort.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <array>
#include <numeric>

namespace Varnholt::Stratavox::Export {

namespace {

/// Enough to keep every core busy, and little beside what the exporter buffers.
constexpr std::uint64_t kMaxRecordsPerGroup = 125'000;
/// A leaf of a group of its own is thinned ahead up to this size; a larger one as it is handed on, without a second
/// copy of its points.
constexpr std::uint64_t kMaxRecordsThinnedAhead = 500'000;
/// The merge keeps every chunk open, and a process may have only so many files.
constexpr std::uint64_t kMaxChunks = 256;
constexpr std::uint64_t kMinRecordsPerChunk = 1024;
constexpr std::uint64_t kRecordsPerLeafFileBlock = 128;

/// Sorts by Morton code, keeping keys of equal codes in their order, one byte of the code at a time. `scratch` is as
/// long as `keys`; the answer is whichever of the two holds the result.
template <class Key>
std::span<Key> radixSort(std::span<Key> keys, std::span<Key> scratch)
{
    constexpr unsigned kDigitBits = 8;
    constexpr std::size_t kDigits = 64 / kDigitBits;
    constexpr std::size_t kValues = 1U << kDigitBits;
    std::array<std::array<std::size_t, kValues>, kDigits> counts{};
    for (const Key& key : keys) {
        for (std::size_t digit = 0; digit < kDigits; ++digit)
            ++counts[digit][key.mortonCode >> (digit * kDigitBits) & (kValues - 1)];
    }
    for (std::size_t digit = 0; digit < kDigits; ++digit) {
        std::array<std::size_t, kValues>& starts = counts[digit];
        // A byte that all codes share leaves the order as it is.
        if (std::ranges::find(starts, keys.size()) != starts.end())
            continue;
        std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), std::size_t{0});
        for (const Key& key : keys)
            scratch[starts[key.mortonCode >> (digit * kDigitBits) & (kValues - 1)]++] = key;
        std::swap(keys, scratch);
    }
    return keys;
}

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
    Group group;
    Group next;
    while (m_leafIndex < m_leafCount && !isCancelled()) {
        // An external sort takes the memory it finds, so nothing else may be claiming any meanwhile.
        if (std::ranges::none_of(group.leaves, &SortedLeaf::isOnDisk)) {
            forkJoin([&] { handOnGroup(group.leaves); }, [&] { sortNextGroup(remaining, next); });
        } else {
            handOnGroup(group.leaves);
            next.leaves.clear();
        }
        std::swap(group, next);
    }
    return isCancelled() ? NBCode::Cancelled : NBCode::Success;
}

template <class Point>
void SortOctreeTask<Point>::sortNextGroup(std::span<Leaf* const>& remaining, Group& group)
{
    // A group is either one leaf, or several that fit the budget together.
    const std::uint64_t budget = sortBudget();
    const std::uint64_t maxRecords = std::min(kMaxRecordsPerGroup, budget / sizeof(Record));
    group.leaves.clear();
    std::vector<std::uint64_t> ends;
    for (std::uint64_t records = 0; !remaining.empty(); remaining = remaining.subspan(1)) {
        records += remaining.front()->bucket()->counts().total();
        if (records > maxRecords && !group.leaves.empty())
            break;
        group.leaves.emplace_back().leaf = remaining.front();
        ends.push_back(records);
    }
    if (group.leaves.empty())
        return;

    const std::uint64_t room = ends.back() <= kMaxRecordsThinnedAhead ? ends.back() : 0;
    if (group.kept.size() < room)
        group.kept.resize(room);
    if (m_keys.size() < 2 * room)
        m_keys.resize(2 * room);
    parallelFor(group.leaves.size(), [&](std::size_t index) {
        const std::uint64_t begin = index == 0 ? 0 : ends[index - 1];
        const std::uint64_t size = room == 0 ? 0 : ends[index] - begin;
        sortLeaf(group.leaves[index], budget, std::span(group.kept).subspan(begin, size),
                 std::span(m_keys).subspan(2 * begin, 2 * size));
    });
}

template <class Point>
void SortOctreeTask<Point>::sortLeaf(SortedLeaf& sorted, std::uint64_t budget, std::span<Point> keptRoom,
                                     std::span<MortonKey> keyRoom) const
{
    sorted.records = sorted.leaf->bucket()->takeRecords(budget);
    if (!sorted.records)
        return;
    const std::vector<Record>& records = *sorted.records;
    if (records.size() <= keptRoom.size()) {
        thinOnPool(sorted, keptRoom, keyRoom);
    } else if (records.size() <= budget / (sizeof(Record) + sizeof(MortonKey))) {
        sorted.order.resize(records.size());
        sortKeys(records, sorted.order);
    } else {
        DataProcessing::ParallelMergeSort::parallel_merge_sort_in_place(*sorted.records, MortonPointCompare());
    }
}

template <class Point>
void SortOctreeTask<Point>::thinOnPool(SortedLeaf& sorted, std::span<Point> keptRoom,
                                       std::span<MortonKey> keyRoom) const
{
    const std::vector<Record>& records = *sorted.records;
    const std::span<MortonKey> keys = keyRoom.first(records.size());
    KeptPoints<Point> kept{keptRoom.data()};
    // Of the points of a cell only the best is kept, so their order matters only where the best ones tie, and there
    // the order of the merge sort is what users have always had. With every point kept, it always matters.
    bool tied = true;
    if (m_mode != ThinningMode::KeepAll) {
        fillKeys(records, keys);
        tied = thinInOrder(kept, *sorted.leaf, records, radixSort(keys, keyRoom.subspan(records.size(), keys.size())));
    }
    if (tied) {
        kept.next = keptRoom.data();
        sortKeys(records, keys);
        thinInOrder(kept, *sorted.leaf, records, keys);
    }
    sorted.kept = keptRoom.first(static_cast<std::size_t>(kept.next - keptRoom.data()));
    sorted.thinned = true;
    sorted.records.reset();
}

template <class Point>
void SortOctreeTask<Point>::fillKeys(const std::vector<Record>& records, std::span<MortonKey> keys)
{
    for (std::size_t index = 0; index < keys.size(); ++index)
        keys[index] = {.mortonCode = records[index].mortonCode, .index = index};
}

template <class Point>
void SortOctreeTask<Point>::sortKeys(const std::vector<Record>& records, std::span<MortonKey> keys)
{
    // The keys are sorted with the very comparisons that the records would be, so records of one cell keep the order
    // that decides between equally good points; moving 16 bytes instead of a whole record is what makes it faster.
    fillKeys(records, keys);
    DataProcessing::ParallelMergeSort::parallel_merge_sort_in_place(keys.data(), 0, std::ssize(keys) - 1,
                                                                    MortonPointCompare());
}

template <class Point>
template <class Sink>
bool SortOctreeTask<Point>::thinInOrder(Sink& sink, const Leaf& leaf, const std::vector<Record>& records,
                                        std::span<const MortonKey> order) const
{
    CellSubsampler<Point, Sink> subsampler(sink, leaf.cells(), m_mode, m_origin);
    for (const MortonKey& key : order) {
        if (isCancelled())
            return false;
        Record record = records[key.index];
        renumberSegment(record);
        subsampler.add(record);
    }
    subsampler.finish();
    return subsampler.sawTie();
}

template <class Point>
void SortOctreeTask<Point>::handOnGroup(std::vector<SortedLeaf>& group)
{
    for (SortedLeaf& sorted : group) {
        if (isCancelled())
            return;
        refreshProgress();
        if (sorted.thinned) {
            m_exporter.writePoints(sorted.kept);
        } else if (sorted.records && !sorted.order.empty()) {
            thinInOrder(m_exporter, *sorted.leaf, *sorted.records, sorted.order);
        } else if (sorted.records) {
            DataProcessing::MemoryTraversal<Record> records(*sorted.records);
            handOn(*sorted.leaf, records);
        } else {
            sortExternally(*sorted.leaf);
        }
        sorted.records.reset();
        sorted.order = {};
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
        renumberSegment(record);
        subsampler.add(record);
    }
    subsampler.finish();
}

template <class Point>
void SortOctreeTask<Point>::renumberSegment(Record& record) const
{
    record.point.segmentId = m_segments.newId(record.scanIndex, record.point.segmentId);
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
