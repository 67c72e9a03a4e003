#include <nbexport/export/unifier/LeafBucket.h>

#include <nbexport/foundation/files/Filesystem.h>

#include <new>
#include <utility>

namespace Varnholt::Stratavox::Export {

template <class Point>
void LeafBucket<Point>::appendPoints(std::span<const Record> records)
{
    const std::scoped_lock lock(m_pointsLock);
    m_points.insert(m_points.end(), records.begin(), records.end());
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
    std::vector<Record> records;
    {
        const std::scoped_lock lock(m_pointsLock);
        records.swap(m_points);
        m_flushedCount += records.size();
    }
    if (!records.empty()) {
        const std::scoped_lock lock(m_fileLock);
        if (!m_file)
            m_file = std::make_unique<RecordFile>(filePath());
        m_file->append(std::as_bytes(std::span(records)));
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
    if (m_flushedCount > 0) {
        if (!makeRoomForAll(budget)) {
            // Growing needs the old block and the new one at once; an empty vector needs only the new one.
            const std::uint64_t freed = flushLeaf() * sizeof(Record);
            if (!makeRoomForAll(budget + freed))
                return std::nullopt;
        }
        m_points.resize(m_points.size() + m_flushedCount);
        RecordReader(m_file->path()).read(std::span(m_points).last(m_flushedCount));
        m_flushedCount = 0;
        m_file.reset();
    }
    return std::exchange(m_points, {});
}

template <class Point>
bool LeafBucket<Point>::makeRoomForAll(std::uint64_t budget)
{
    const std::uint64_t total = m_points.size() + m_flushedCount;
    if (total > budget / sizeof(Record))
        return false;
    try {
        m_points.reserve(total);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

template class LeafBucket<BasicOctreeImportPoint>;
template class LeafBucket<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
