#include <nbexport/export/unifier/LeafBucket.h>

#include <nbexport/foundation/files/Filesystem.h>

#include <algorithm>
#include <new>
#include <utility>

namespace Varnholt::Stratavox::Export {

template <class Point>
void LeafBucket<Point>::appendPoints(std::span<const Record> records)
{
    const std::scoped_lock lock(m_pointsLock);
    std::uint64_t place = reserveHeld(records.size());
    for (const Record& record : records)
        at(place++) = record;
}

template <class Point>
std::uint64_t LeafBucket<Point>::reserve(std::uint64_t count)
{
    const std::scoped_lock lock(m_pointsLock);
    return reserveHeld(count);
}

template <class Point>
std::uint64_t LeafBucket<Point>::reserveHeld(std::uint64_t count)
{
    const std::uint64_t first = std::exchange(m_inMemory, m_inMemory + count);
    // The records are trivially copyable, so the raw storage holds them as soon as they are written.
    while (m_chunks.size() * kRecordsPerChunk < m_inMemory)
        m_chunks.emplace_back(static_cast<Record*>(::operator new(kRecordsPerChunk * sizeof(Record))));
    return first;
}

template <class Point>
typename LeafBucket<Point>::Counts LeafBucket<Point>::counts() const
{
    const std::scoped_lock lock(m_pointsLock);
    return {m_flushedCount, m_inMemory};
}

template <class Point>
std::vector<std::span<const std::byte>> LeafBucket<Point>::bytesOf(const std::vector<Chunk>& chunks,
                                                                   std::uint64_t count)
{
    std::vector<std::span<const std::byte>> parts;
    for (std::uint64_t first = 0; first < count; first += kRecordsPerChunk) {
        const std::size_t records = std::min<std::uint64_t>(kRecordsPerChunk, count - first);
        parts.push_back(std::as_bytes(std::span<const Record>(chunks[first / kRecordsPerChunk].get(), records)));
    }
    return parts;
}

template <class Point>
std::uint64_t LeafBucket<Point>::flushLeaf()
{
    std::vector<Chunk> chunks;
    std::uint64_t count = 0;
    {
        const std::scoped_lock lock(m_pointsLock);
        chunks.swap(m_chunks);
        count = std::exchange(m_inMemory, 0);
        m_flushedCount += count;
    }
    if (count != 0) {
        const std::scoped_lock lock(m_fileLock);
        if (!m_file)
            m_file = std::make_unique<RecordFile>(filePath());
        m_file->append(bytesOf(chunks, count));
    }
    return count;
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
    std::optional<std::vector<Record>> records = allocate(m_inMemory + m_flushedCount, budget);
    if (!records) {
        // Records in the file need only their place in the vector, and the chunks that the flush frees make room.
        const std::uint64_t freed = flushLeaf() * sizeof(Record);
        records = allocate(m_flushedCount, budget + freed);
    }
    if (!records)
        return std::nullopt;

    for (std::uint64_t first = 0; first < m_inMemory; first += kRecordsPerChunk) {
        const Record* const chunk = m_chunks[first / kRecordsPerChunk].get();
        records->insert(records->end(), chunk, chunk + std::min<std::uint64_t>(kRecordsPerChunk, m_inMemory - first));
        m_chunks[first / kRecordsPerChunk].reset();
    }
    m_chunks.clear();
    m_inMemory = 0;
    if (m_flushedCount > 0) {
        records->resize(records->size() + m_flushedCount);
        RecordReader(m_file->path()).read(std::span(*records).last(m_flushedCount));
        m_flushedCount = 0;
        m_file.reset();
    }
    return records;
}

template <class Point>
std::optional<typename LeafBucket<Point>::Records> LeafBucket<Point>::takeChunks(std::uint64_t budget)
{
    if (m_flushedCount > budget / sizeof(Record)) {
        flushLeaf();
        return std::nullopt;
    }
    if (m_flushedCount > 0) {
        try {
            const std::uint64_t first = reserve(m_flushedCount);
            RecordReader reader(m_file->path());
            for (std::uint64_t place = first; place < m_inMemory;) {
                const std::size_t count = std::min(kRecordsPerChunk - place % kRecordsPerChunk, m_inMemory - place);
                reader.read(std::span(&at(place), count));
                place += count;
            }
        } catch (const std::bad_alloc&) {
            // What was reserved and read goes with the records in memory; the file keeps them all.
            m_inMemory -= m_flushedCount;
            flushLeaf();
            return std::nullopt;
        }
        m_flushedCount = 0;
        m_file.reset();
    }
    return Records(std::exchange(m_chunks, {}), std::exchange(m_inMemory, 0));
}

template class LeafBucket<BasicOctreeImportPoint>;
template class LeafBucket<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
