#pragma once

#include <nbexport/export/unifier/PointScanData.h>
#include <nbexport/export/unifier/RecordFile.h>
#include <nbexport/foundation/threads/NBMutex.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// The records of one octree leaf: the older ones in a file of its own, which goes with the bucket, the rest in memory.
///
/// One thread may `appendPoints` while another calls `counts` and `flushLeaf`.
template <class Point>
class LeafBucket
{
public:
    using Record = PointScanData<Point>;

    struct Counts
    {
        std::uint64_t flushed = 0;
        std::uint64_t inMemory = 0;

        std::uint64_t total() const { return flushed + inMemory; }
    };

    /// `tempFolder` must outlive the bucket.
    explicit LeafBucket(const std::wstring& tempFolder) : m_tempFolder(tempFolder) {}

    void appendPoints(std::span<const Record> records);
    Counts counts() const;

    /// Moves the records in memory to the end of the file and returns their number. Throws `RecordFileError`.
    std::uint64_t flushLeaf();
    std::wstring filePath() const;

    /// Hands over all records in one vector, using at most `budget` bytes of new memory. When they do not fit even
    /// after a flush the answer is empty, and all of them are in the file. Throws `RecordFileError`.
    std::optional<std::vector<Record>> takeRecords(std::uint64_t budget);

private:
    bool makeRoomForAll(std::uint64_t budget);

    const std::wstring& m_tempFolder;
    std::vector<Record> m_points;
    std::uint64_t m_flushedCount = 0;
    std::unique_ptr<RecordFile> m_file;
    mutable Utility::Threading::NBSpinMutex m_pointsLock; ///< Also guards the flushed count.
    Utility::Threading::NBSpinMutex m_fileLock;
};

} // namespace Varnholt::Stratavox::Export
