/*
 * Writes a scan file front to back into a staged file, then returns to its start for the header.
 * The constructor reserves the header's block, each append writes one container's arrays and notes
 * their offsets in a table kept in memory, and finish writes that table, fills in the header and
 * commits. m_size counts the bytes so far and thus gives the offsets. Stream errors are gathered
 * by noteFailure, and the first one is reported.
 */
#include <nbexport/engine/scan/ScanFileWriter.h>

#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/text/SystemReason.h>

#include <cerrno>
#include <utility>

namespace Varnholt::Stratavox {

ScanFileWriter::ScanFileWriter(const std::wstring& path, const ScanDescription& description,
                               const std::wstring& reportedPath)
    : m_path(reportedPath.empty() ? path : reportedPath), m_staged(path), m_stream(m_staged.path())
{
    noteFailure();
    m_header.id = NBUUID();
    m_header.description = description;
    // Zeros hold the header's place until finish knows its values. They also move m_size past 0,
    // so no stored array starts at offset 0 and that value is free to mean an absent one.
    write(std::vector<std::byte>(OctreeFileHeader::kSize));
}

bool ScanFileWriter::append(const EncodedContainer& container)
{
    const ContainerPoints& points = container.points;
    // Members in a braced list are initialised in the order written, so the points, segment ids
    // and timestamps follow one another in the file in this order.
    m_table.push_back({.grid = container.grid,
                       .highestSteps = container.highestSteps,
                       .checksum = points.checksum(),
                       .pointCount = points.records.size(),
                       .pointsOffset = write(points.records),
                       .segmentsOffset = write(points.segmentIds),
                       .timestampsOffset = write(points.timestamps)});
    m_header.pointCount += points.records.size();
    // The reader refuses a container whose box leaves the header's, so the header's box must grow
    // with each entry.
    m_header.bounds.updateBounds(m_table.back().getBounds());
    return m_stream.good() || failToWrite();
}

bool ScanFileWriter::finish()
{
    m_header.containerCount = m_table.size();
    // Taken before the table is written, while m_size is still the place where it will start.
    m_header.tableOffset = m_size;
    m_header.tableChecksum = crc32c(m_table.data(), m_table.size() * sizeof(ContainerEntry));
    const std::optional<std::vector<std::byte>> block = m_header.encode();
    if (!block)
        return fail("the coordinate system's text is too long for a scan file");
    // The block is decoded again before the staged file replaces anything, so a header that the
    // reader would refuse costs no earlier file.
    if (!OctreeFileHeader::decode(std::span(*block).first<OctreeFileHeader::kSize>()))
        return fail("the scan's pose, extent or coordinate system is unusable, so it could not be loaded again");

    write(m_table);
    // Moving back may first push out buffered bytes, so the seek can fail like a write and its
    // errno is noted too.
    m_stream.seekp(0);
    noteFailure();
    write(*block);
    // Closing writes what is still buffered, so a full disk may show only now. The stream's state
    // is therefore tested after it and before the commit.
    m_stream.close();
    noteFailure();
    if (!m_stream.good())
        return failToWrite();
    if (m_staged.commit())
        return true;
    const int error = errno;
    return fail(withSystemReason("cannot put the finished file in its place", error));
}

template <class T>
std::uint64_t ScanFileWriter::write(const std::vector<T>& values)
{
    if (values.empty())
        return 0;
    const std::size_t size = values.size() * sizeof(T);
    m_stream.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(size));
    noteFailure();
    // Gives the old size and stores the new one: with 1,000 bytes written and 200 more, it returns
    // 1,000 and leaves 1,200.
    return std::exchange(m_size, m_size + size);
}

void ScanFileWriter::noteFailure()
{
    // The first call that failed says why; later ones may fail for another reason, or not at all.
    if (m_writeError == 0 && m_stream.fail())
        m_writeError = errno;
}

bool ScanFileWriter::failToWrite() const
{
    return fail(withSystemReason("cannot write the file", m_writeError));
}

bool ScanFileWriter::fail(std::string_view problem) const
{
    logFileProblem(m_path, problem);
    return false;
}

} // namespace Varnholt::Stratavox
