/*
 * Sorts records into Morton order with a bounded buffer. `add` fills the buffer, and each time it
 * is full and another record comes, its contents are sorted and written to a temporary file of
 * their own. `finish` sorts in memory if no file was written; otherwise it merges the files into
 * one and returns a traversal of that. The merge reuses the buffer for its output, so all records
 * must be added before `finish`.
 */
#include <nbexport/export/unifier/ChunkSorter.h>

#include <nbexport/export/unifier/ParallelMergeSort.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <queue>
#include <utility>

namespace Varnholt::Stratavox::Export {

namespace {

using DataProcessing::FileTraversal;
using DataProcessing::MemoryTraversal;
using DataProcessing::ParallelMergeSort::parallel_merge_sort_in_place;

/// Every chunk has a block in memory during the merge.
constexpr std::size_t kRecordsPerChunkBlock = 128;
constexpr std::size_t kRecordsPerMergedWrite = 16'384;

} // namespace

template <class Record>
ChunkSorter<Record>::ChunkSorter(std::wstring folder, std::size_t chunkCapacity)
    : m_folder(std::move(folder)), m_chunkCapacity(chunkCapacity)
{
    m_buffer.reserve(chunkCapacity);
}

template <class Record>
void ChunkSorter<Record>::add(const Record& record)
{
    // Checked before adding, so exactly `m_chunkCapacity` records still stay in memory, and the
    // buffer is never empty once a chunk exists.
    if (m_buffer.size() == m_chunkCapacity)
        writeChunk();
    m_buffer.push_back(record);
    ++m_recordCount;
}

template <class Record>
std::unique_ptr<typename ChunkSorter<Record>::Traversal> ChunkSorter<Record>::finish(const std::stop_token& cancelled)
{
    if (m_chunks.empty()) {
        parallel_merge_sort_in_place(m_buffer, MortonPointCompare());
        return std::make_unique<MemoryTraversal<Record>>(m_buffer);
    }
    writeChunk();
    // The buffer is empty here; its large reservation is let go before the merge, which needs far
    // less.
    m_buffer.shrink_to_fit();
    mergeChunks(cancelled);
    m_chunks.clear();
    // A cancelled merge may have left the merged file incomplete, so no traversal is offered.
    if (cancelled.stop_requested())
        return nullptr;
    return std::make_unique<FileTraversal<Record>>(m_merged->path(), m_recordCount);
}

template <class Record>
std::wstring ChunkSorter<Record>::pathOfFile(std::size_t number) const
{
    return Filesystem::combine(m_folder, identityOf(this) + L"_sort_" + std::to_wstring(number) + L".temp");
}

template <class Record>
void ChunkSorter<Record>::writeChunk()
{
    parallel_merge_sort_in_place(m_buffer, MortonPointCompare());
    m_chunks.emplace_back(pathOfFile(m_chunks.size())).append(std::as_bytes(std::span(m_buffer)));
    m_buffer.clear();
}

template <class Record>
void ChunkSorter<Record>::mergeChunks(const std::stop_token& cancelled)
{
    using Reader = FileTraversal<Record>;
    // The queue keeps its greatest element on top, so the comparison is reversed to bring up the
    // lowest record.
    const auto comesLater = [](const Reader* a, const Reader* b) {
        return MortonPointCompare()(*b->current(), *a->current());
    };
    // A deque, because the queue holds pointers to the readers and these must stay valid as more
    // are added.
    std::deque<Reader> readers;
    std::priority_queue<Reader*, std::vector<Reader*>, decltype(comesLater)> heads(comesLater);
    for (const RecordFile& chunk : m_chunks) {
        // Every chunk but the last is full: 2500 records at a capacity of 1000 give counts of
        // 1000, 1000 and 500.
        const auto count = std::min<std::uint64_t>(m_chunkCapacity, m_recordCount - readers.size() * m_chunkCapacity);
        if (readers.emplace_back(chunk.path(), count, kRecordsPerChunkBlock).begin())
            heads.push(&readers.back());
    }

    m_merged = std::make_unique<RecordFile>(pathOfFile(m_chunks.size()));
    while (!heads.empty() && !cancelled.stop_requested()) {
        Reader* const first = heads.top();
        // Taken out before it advances, since changing the record of a queued reader would break
        // the queue's order.
        heads.pop();
        m_buffer.push_back(*first->current());
        if (first->next())
            heads.push(first);
        else
            first->close();
        // The queue is empty here only after the last record, which writes out the final, shorter
        // block.
        if (m_buffer.size() == kRecordsPerMergedWrite || heads.empty()) {
            m_merged->append(std::as_bytes(std::span(m_buffer)));
            m_buffer.clear();
        }
    }
}

// The member templates are defined in this source, so another record type needs its own line here.
template class ChunkSorter<PointScanData<BasicOctreeImportPoint>>;
template class ChunkSorter<PointScanData<ExtendedOctreeImportPoint>>;

} // namespace Varnholt::Stratavox::Export
