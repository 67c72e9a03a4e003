#include <nbexport/export/unifier/SortOctreeTask.h>

#include <nbexport/export/unifier/ChunkSorter.h>
#include <nbexport/export/unifier/MemoryBudget.h>
#include <nbexport/export/unifier/ParallelMergeSort.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <array>
#include <bit>
#include <functional>
#include <numeric>

namespace Varnholt::Stratavox::Export {

namespace {

/// Enough to keep every core busy, and little beside what the exporter buffers.
constexpr std::uint64_t kMaxRecordsPerGroup = 500'000;
/// A leaf of a group of its own is thinned ahead up to this size; a larger one as it is handed on, without a second
/// copy of its points.
constexpr std::uint64_t kMaxRecordsThinnedAhead = 500'000;
/// A leaf is sorted and thinned in pieces of about this size, side by side.
constexpr std::size_t kMaxRecordsPerPiece = 16'384;
constexpr std::size_t kMinRecordsPerPiece = 4'096;
/// The merge keeps every chunk open, and a process may have only so many files.
constexpr std::uint64_t kMaxChunks = 256;
constexpr std::uint64_t kMinRecordsPerChunk = 1024;
constexpr std::uint64_t kRecordsPerLeafFileBlock = 128;

template <class Key>
std::size_t byteOf(const Key& key, unsigned shift)
{
    return key.mortonCode >> shift & 0xFFU;
}

/// Moves `from` into `to` in the order of the code's byte at `shift`, keeping keys of one byte in their order.
/// `starts` holds the place of each byte value's first key, and is left holding the place after its last.
template <class Key>
void scatterByByte(std::span<const Key> from, std::span<Key> to, unsigned shift, std::array<std::size_t, 256>& starts)
{
    for (const Key& key : from)
        to[starts[byteOf(key, shift)]++] = key;
}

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
            ++counts[digit][byteOf(key, digit * kDigitBits)];
    }
    for (std::size_t digit = 0; digit < kDigits; ++digit) {
        std::array<std::size_t, kValues>& starts = counts[digit];
        // A byte that all codes share leaves the order as it is.
        if (std::ranges::find(starts, keys.size()) != starts.end())
            continue;
        std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), std::size_t{0});
        scatterByByte<Key>(keys, scratch, digit * kDigitBits, starts);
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
    for (std::size_t index = 0; room != 0 && index < group.leaves.size(); ++index) {
        const std::uint64_t begin = index == 0 ? 0 : ends[index - 1];
        const std::uint64_t size = ends[index] - begin;
        group.leaves[index].keptRoom = std::span(group.kept).subspan(begin, size);
        group.leaves[index].keyRoom = std::span(m_keys).subspan(2 * begin, 2 * size);
    }

    // The largest first, so that no core is left with a large one at the end.
    std::vector<SortedLeaf*> bySize;
    for (SortedLeaf& sorted : group.leaves)
        bySize.push_back(&sorted);
    std::ranges::stable_sort(bySize, std::greater(), [](const SortedLeaf* sorted) { return sorted->keptRoom.size(); });
    parallelFor(bySize.size(), [&](std::size_t index) { prepareLeaf(*bySize[index], budget); });

    std::vector<std::pair<const SortedLeaf*, Piece*>> pieces;
    for (SortedLeaf& sorted : group.leaves) {
        for (Piece& piece : sorted.pieces)
            pieces.emplace_back(&sorted, &piece);
    }
    std::ranges::stable_sort(pieces, std::greater(), [](const auto& piece) { return piece.second->keys.size(); });
    parallelFor(pieces.size(), [&](std::size_t index) { thinPiece(*pieces[index].first, *pieces[index].second); });
    parallelFor(bySize.size(), [&](std::size_t index) { finishLeaf(*bySize[index]); });
}

template <class Point>
void SortOctreeTask<Point>::prepareLeaf(SortedLeaf& sorted, std::uint64_t budget) const
{
    LeafBucket<Point>& bucket = *sorted.leaf->bucket();
    if (bucket.counts().total() <= sorted.keptRoom.size()) {
        sorted.chunks = bucket.takeChunks(budget);
        // Of the points of a cell only the best is kept, so their order matters only where the best ones tie, and
        // there the order of the merge sort is what users have always had. With every point kept, it always matters.
        if (sorted.chunks && m_mode != ThinningMode::KeepAll)
            divideIntoPieces(sorted);
        return;
    }
    sorted.records = bucket.takeRecords(budget);
    if (!sorted.records)
        return;
    const std::vector<Record>& records = *sorted.records;
    if (records.size() <= budget / (sizeof(Record) + sizeof(MortonKey))) {
        sorted.order.resize(records.size());
        sortKeys(records, sorted.order);
    } else {
        DataProcessing::ParallelMergeSort::parallel_merge_sort_in_place(*sorted.records, MortonPointCompare());
    }
}

template <class Point>
void SortOctreeTask<Point>::divideIntoPieces(SortedLeaf& sorted) const
{
    const auto& records = *sorted.chunks;
    const std::size_t count = records.size();
    const std::span<MortonKey> keys = sorted.keyRoom.first(count);
    const std::span<MortonKey> scratch = sorted.keyRoom.subspan(count, count);
    if (count <= kMaxRecordsPerPiece) {
        fillKeys(records, keys);
        sorted.pieces.push_back({.keys = keys, .scratch = scratch, .room = sorted.keptRoom.first(count)});
        return;
    }

    // Split by the highest byte of the code that differs within the leaf, in the records' order: a cell, which has
    // one code, never spans two pieces, and each piece is then sorted as the whole leaf would have been.
    fillKeys(records, scratch);
    std::uint64_t differing = 0;
    for (const MortonKey& key : scratch)
        differing |= key.mortonCode ^ scratch.front().mortonCode;
    const unsigned shift = differing == 0 ? 0 : (63U - static_cast<unsigned>(std::countl_zero(differing))) / 8 * 8;
    std::array<std::size_t, 256> ends{};
    for (const MortonKey& key : scratch)
        ++ends[byteOf(key, shift)];
    std::exclusive_scan(ends.begin(), ends.end(), ends.begin(), std::size_t{0});
    scatterByByte<MortonKey>(scratch, keys, shift, ends);

    // Neighbouring small bytes share a piece, which keeps the pieces worth a task.
    for (std::size_t begin = 0, byte = 0; begin < count;) {
        std::size_t end = ends[byte++];
        while (byte < ends.size() && end - begin < kMinRecordsPerPiece)
            end = ends[byte++];
        sorted.pieces.push_back({.keys = keys.subspan(begin, end - begin),
                                 .scratch = scratch.subspan(begin, end - begin),
                                 .room = sorted.keptRoom.subspan(begin, end - begin)});
        begin = end;
    }
}

template <class Point>
void SortOctreeTask<Point>::thinPiece(const SortedLeaf& sorted, Piece& piece) const
{
    KeptPoints<Point> kept{piece.room.data()};
    piece.tied = thinInOrder(kept, *sorted.leaf, *sorted.chunks, radixSort(piece.keys, piece.scratch));
    piece.kept = piece.room.first(static_cast<std::size_t>(kept.next - piece.room.data()));
}

template <class Point>
void SortOctreeTask<Point>::finishLeaf(SortedLeaf& sorted) const
{
    if (!sorted.chunks)
        return;
    const auto& records = *sorted.chunks;
    if (sorted.pieces.empty() || std::ranges::any_of(sorted.pieces, &Piece::tied)) {
        const std::span<MortonKey> keys = sorted.keyRoom.first(records.size());
        KeptPoints<Point> kept{sorted.keptRoom.data()};
        sortKeys(records, keys);
        thinInOrder(kept, *sorted.leaf, records, keys);
        sorted.pieces = {{.kept = sorted.keptRoom.first(static_cast<std::size_t>(kept.next - sorted.keptRoom.data()))}};
    }
    sorted.thinned = true;
    sorted.chunks.reset();
}

template <class Point>
template <class Records>
void SortOctreeTask<Point>::fillKeys(const Records& records, std::span<MortonKey> keys)
{
    for (std::size_t index = 0; index < keys.size(); ++index)
        keys[index] = {.mortonCode = records[index].mortonCode, .index = index};
}

template <class Point>
template <class Records>
void SortOctreeTask<Point>::sortKeys(const Records& records, std::span<MortonKey> keys)
{
    // The keys are sorted with the very comparisons that the records would be, so records of one cell keep the order
    // that decides between equally good points; moving 16 bytes instead of a whole record is what makes it faster.
    fillKeys(records, keys);
    DataProcessing::ParallelMergeSort::parallel_merge_sort_in_place(keys.data(), 0, std::ssize(keys) - 1,
                                                                    MortonPointCompare());
}

template <class Point>
template <class Sink, class Records>
bool SortOctreeTask<Point>::thinInOrder(Sink& sink, const Leaf& leaf, const Records& records,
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
            for (const Piece& piece : sorted.pieces)
                m_exporter.writePoints(piece.kept);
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
    // The sort takes the memory that the system has, and the pool's blocks serve only leaves and the exporter.
    ChunkPool::releaseFree();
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
