#pragma once

#include <nbexport/export/unifier/PointScanData.h>
#include <nbexport/export/unifier/RecordFile.h>
#include <nbexport/export/unifier/SortedCacheTraversal.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// Sorts more records by Morton code than fit in memory: sorted chunks go to files, which are then merged into one.
/// Its files go with it. Whatever touches them throws `RecordFileError` when they fail.
template <class Record>
class ChunkSorter
{
public:
    using Traversal = DataProcessing::SortedCacheTraversal<Record>;

    /// Holds at most `chunkCapacity` records in memory.
    ChunkSorter(std::wstring folder, std::size_t chunkCapacity);

    void add(const Record& record);

    /// Ends the input. The traversal must not outlive the sorter; it is null when `cancelled` cut the merge short.
    std::unique_ptr<Traversal> finish(const std::stop_token& cancelled);

private:
    std::wstring pathOfFile(std::size_t number) const;
    void writeChunk();
    void mergeChunks(const std::stop_token& cancelled);

    std::wstring m_folder;
    std::size_t m_chunkCapacity;
    std::vector<Record> m_buffer;
    std::uint64_t m_recordCount = 0;
    std::deque<RecordFile> m_chunks; ///< All but the last one are full.
    std::unique_ptr<RecordFile> m_merged;
};

} // namespace Varnholt::Stratavox::Export
