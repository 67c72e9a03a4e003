/*
 * Keeps a leaf's records partly in pool chunks and partly in a file, and finally hands them over
 * as one vector or as chunks. Adding records grows the chunks; a flush swaps them out and appends
 * them to the file. The points lock covers the chunks and the flushed count, the file lock the
 * writing. The two take methods work largely without locks, so by then no other thread may use the
 * bucket.
 */
#include <nbexport/export/unifier/LeafBucket.h>

#include <nbexport/foundation/files/Filesystem.h>

#include <algorithm>
#include <new>
#include <utility>

namespace Varnholt::Stratavox::Export {

template <class Point>
void LeafBucket<Point>::appendPoints(std::span<const Record> records)
{
    // Held until the copying is done, or a flush could swap the chunks away with places still
    // unfilled.
    const std::scoped_lock lock(m_pointsLock);
    std::uint64_t place = m_points.grow(records.size());
    for (const Record& record : records)
        at(place++) = record;
}

template <class Point>
std::uint64_t LeafBucket<Point>::reserve(std::uint64_t count)
{
    const std::scoped_lock lock(m_pointsLock);
    return m_points.grow(count);
}

template <class Point>
typename LeafBucket<Point>::Counts LeafBucket<Point>::counts() const
{
    const std::scoped_lock lock(m_pointsLock);
    return {m_flushedCount, m_points.size()};
}

template <class Point>
std::uint64_t LeafBucket<Point>::flushLeaf()
{
    Records records;
    {
        const std::scoped_lock lock(m_pointsLock);
        // Only the swap needs the points lock, so records can be added during the slow write. The
        // flushed count therefore rises before the file holds the records.
        std::swap(records, m_points);
        m_flushedCount += records.size();
    }
    if (!records.empty()) {
        std::vector<std::span<const std::byte>> bytes;
        for (const std::span<const Record> part : records.parts())
            bytes.push_back(std::as_bytes(part));
        const std::scoped_lock lock(m_fileLock);
        if (!m_file)
            m_file = std::make_unique<RecordFile>(filePath());
        m_file->append(bytes);
    }
    return records.size();
}

template <class Point>
std::wstring LeafBucket<Point>::filePath() const
{
    return Filesystem::combine(m_tempFolder, L"leaf_0x" + identityOf(this) + L".nodepts");
}

template <class Point>
std::optional<std::vector<PointScanData<Point>>> LeafBucket<Point>::takeRecords(std::uint64_t budget)
{
    // The vector is new memory beside the chunks, which go as it fills.
    const auto allocate = [](std::uint64_t count, std::uint64_t room) -> std::optional<std::vector<Record>> {
        // Dividing the room avoids the overflow that multiplying the count could cause.
        if (count > room / sizeof(Record))
            return std::nullopt;
        try {
            std::vector<Record> records;
            records.reserve(count);
            return records;
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    };
    // With 300 records in memory, 700 in the file and a budget for 800, this first try for 1,000
    // fails. The flush then frees 300, and the second try has room for 1,100.
    std::optional<std::vector<Record>> records = allocate(m_points.size() + m_flushedCount, budget);
    if (!records) {
        // Records in the file need only their place in the vector, and the chunks that the flush frees make room.
        const std::uint64_t freed = flushLeaf() * sizeof(Record);
        records = allocate(m_flushedCount, budget + freed);
    }
    if (!records)
        return std::nullopt;

    for (const std::span<const Record> part : m_points.parts())
        records->insert(records->end(), part.begin(), part.end());
    m_points.clear();
    if (m_flushedCount > 0) {
        records->resize(records->size() + m_flushedCount);
        // The file's records land behind those from memory, in the tail that the resize has just
        // added.
        RecordReader(m_file->path()).read(std::span(*records).last(m_flushedCount));
        m_flushedCount = 0;
        m_file.reset();
    }
    return records;
}

template <class Point>
std::optional<typename LeafBucket<Point>::Records> LeafBucket<Point>::takeChunks(std::uint64_t budget)
{
    // Only the flushed records count here, since those in memory stay in the chunks they have.
    if (m_flushedCount > budget / sizeof(Record)) {
        flushLeaf();
        return std::nullopt;
    }
    if (m_flushedCount > 0) {
        RecordReader reader(m_file->path());
        std::uint64_t first = 0;
        try {
            first = reserve(m_flushedCount);
        } catch (const std::bad_alloc&) {
            // The file keeps them all.
            flushLeaf();
            return std::nullopt;
        }
        for (std::uint64_t place = first; place < m_points.size();) {
            constexpr std::size_t kPerChunk = ChunkPool::kPerChunk<Record>;
            // A read must not cross the end of a chunk, as only the places within one lie side by
            // side. If a chunk held 1,000 records, a read from place 2,300 would take at most 700,
            // and the next would start on a whole chunk.
            const std::size_t count = std::min(kPerChunk - place % kPerChunk, m_points.size() - place);
            reader.read(std::span(&at(place), count));
            place += count;
        }
        m_flushedCount = 0;
        m_file.reset();
    }
    return std::exchange(m_points, {});
}

template class LeafBucket<BasicOctreeImportPoint>;
template class LeafBucket<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
