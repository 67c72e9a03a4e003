/*
 * Reads a scan file from both ends: the header block at offset 0, then the container table that
 * closes the file, then the points of one container at a time, found through its table entry.
 * Sizes and offsets are held against the file's length and the header before they are used, so
 * readContainer relies on an entry that has passed isPlausible. Failures travel up as false with
 * errno set or 0, and refuse turns them into one log line and a code.
 */
#include <nbexport/engine/scan/ScanFileReader.h>

#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/geometry/SafeRange.h>
#include <nbexport/foundation/text/SystemReason.h>

#include <cerrno>

namespace Varnholt::Stratavox {
namespace {

bool isPlausible(const ContainerEntry& entry, const OctreeFileHeader& header)
{
    const auto liesBeforeTable = [&](std::uint64_t offset, std::size_t bytesPerPoint) {
        // The offset is compared with the table first, so the subtraction cannot wrap. With 100
        // bytes left before the table, 50 two-byte segment ids fit and 51 do not. The caller tests
        // the point count against its limit before this multiplies it.
        return offset >= OctreeFileHeader::kSize && offset <= header.tableOffset &&
               entry.pointCount * bytesPerPoint <= header.tableOffset - offset;
    };
    const NBBox bounds = entry.getBounds();
    return entry.pointCount <= ContainerEntry::kMaxPoints &&
           liesBeforeTable(entry.pointsOffset, sizeof(VoxelLeafNode)) &&
           (entry.segmentsOffset == 0 || liesBeforeTable(entry.segmentsOffset, sizeof(std::uint16_t))) &&
           (entry.timestampsOffset == 0 || liesBeforeTable(entry.timestampsOffset, sizeof(double))) &&
           entry.grid.step > 0 && inSafeRange(entry.grid.step) && header.bounds.pointInBox(bounds.getMin()) &&
           header.bounds.pointInBox(bounds.getMax());
}

bool tableEndsFile(const OctreeFileHeader& header, std::uint64_t fileSize)
{
    // The division bounds the count first, so the product is at most the file's size and the
    // subtraction cannot wrap. Equality then refuses both a file that was cut short and one with
    // bytes after its table.
    return header.containerCount <= fileSize / sizeof(ContainerEntry) &&
           header.tableOffset == fileSize - header.containerCount * sizeof(ContainerEntry);
}

} // namespace

ScanFileReader::ScanFileReader(const std::wstring& path) : m_file(path)
{
    // Kept at once, because later calls overwrite errno while notOpen may need it much later.
    if (!m_file.createFileHandleOnlyRead())
        m_openError = errno;
}

NBCode ScanFileReader::checkFormat() const
{
    std::vector<std::byte> block(OctreeFileHeader::kSize);
    return readHeaderBlock(HeaderBlock(block));
}

NBCode ScanFileReader::readHeaderAndTable(OctreeFileHeader& header, std::vector<ContainerEntry>& table) const
{
    std::vector<std::byte> block(OctreeFileHeader::kSize);
    const NBCode code = readHeaderBlock(HeaderBlock(block));
    if (!isLoaded(code))
        return code;

    std::optional<OctreeFileHeader> decoded = OctreeFileHeader::decode(HeaderBlock(block));
    if (!decoded)
        return refuse("the scan's header is damaged");
    // From here on a refusal leaves the caller's header already replaced, which is why only the
    // returned code tells whether it is of use.
    header = std::move(*decoded);
    if (!tableEndsFile(header, m_file.getFileSize()))
        return refuse("the scan file is not as long as its header says");
    // The code that the version check gave is passed on, not a fixed success, since isLoaded
    // decides which codes count as loaded.
    if (readTable(header, table))
        return code;
    return refuse(errno != 0 ? unreadable("the scan's container table", errno)
                             : "the scan's container table is damaged");
}

bool ScanFileReader::readContainer(const ContainerEntry& entry, ContainerPoints& points) const
{
    // An absent array is read with a count of 0, which also clears what an earlier container left
    // in the same points.
    const auto countAt = [&](std::uint64_t offset) { return offset == 0 ? 0 : entry.pointCount; };
    const bool read = readArray(entry.pointsOffset, entry.pointCount, points.records) &&
                      readArray(entry.segmentsOffset, countAt(entry.segmentsOffset), points.segmentIds) &&
                      readArray(entry.timestampsOffset, countAt(entry.timestampsOffset), points.timestamps);
    // Saved before the checksum and the message text are made, as either may change errno. After a
    // complete read it is 0, so a wrong checksum is reported as damage and not as a system error.
    const int error = read ? 0 : errno;
    if (read && points.checksum() == entry.checksum)
        return true;

    const std::string where = "the points at offset " + std::to_string(entry.pointsOffset);
    refuse(!m_file.isOpen() ? notOpen() : error != 0 ? unreadable(where, error) : where + " are missing or damaged");
    return false;
}

NBCode ScanFileReader::readHeaderBlock(HeaderBlock block) const
{
    if (!m_file.isOpen())
        return refuse(notOpen());
    if (!m_file.readAt(0, block.data(), block.size()))
        return refuse(errno != 0 ? unreadable("the scan's header", errno) : "too short for a scan file");

    // The version is judged before anything else in the block is decoded, so a file of another
    // version is named as such and not as damaged. Its own code goes back to the caller.
    const NBCode code = OctreeFileHeader::checkVersion(block);
    if (isLoaded(code))
        return code;
    return refuse(code == NBCode::InvalidScanFile ? "not a scan file" : "this version of scan file cannot be read",
                  code);
}

bool ScanFileReader::readTable(const OctreeFileHeader& header, std::vector<ContainerEntry>& table) const
{
    if (!readArray(header.tableOffset, header.containerCount, table))
        return false;
    // The read succeeded, so a leftover errno must not pass for its reason: the caller takes 0 to
    // mean that the table is damaged.
    errno = 0;
    if (crc32c(table.data(), table.size() * sizeof(ContainerEntry)) != header.tableChecksum)
        return false;

    std::uint64_t pointCount = 0;
    for (const ContainerEntry& entry : table) {
        // A matching checksum shows only that the table is as it was written. Its offsets, counts
        // and boxes still have to fit this file and header.
        if (!isPlausible(entry, header))
            return false;
        pointCount += entry.pointCount;
    }
    return pointCount == header.pointCount;
}

template <class T>
bool ScanFileReader::readArray(std::uint64_t offset, std::size_t count, std::vector<T>& values) const
{
    // The count comes from the file, so it must have been bounded before this call: by
    // tableEndsFile for the table, by isPlausible for a container. Otherwise a damaged number
    // would decide how much memory is asked for.
    values.resize(count);
    return m_file.readAt(offset, values.data(), count * sizeof(T));
}

std::string ScanFileReader::unreadable(const std::string& part, int error)
{
    return withSystemReason(part + " cannot be read", error);
}

std::string ScanFileReader::notOpen() const
{
    return withSystemReason("the scan file cannot be opened", m_openError);
}

NBCode ScanFileReader::refuse(std::string_view problem, NBCode code) const
{
    logFileProblem(m_file.getPath(), problem);
    return code;
}

NBCode checkOctreeFileHeader(const std::wstring& path)
{
    return ScanFileReader(path).checkFormat();
}

} // namespace Varnholt::Stratavox
