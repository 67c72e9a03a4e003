/*
 * Lays out a section as a 32-byte header, data packets and one index packet. Records gather in one
 * packer per field until the packet is full; `writeDataPacket` then appends it and clears the
 * packers for the next. The header needs a length and an index offset that are known only at the
 * end, so the constructor reserves zeros and `finish` overwrites them.
 */
#include <nbexport/e57/RecordSection.h>

#include <nbexport/e57/LittleEndian.h>
#include <nbexport/e57/PagedFile.h>

#include <algorithm>

namespace Varnholt::Stratavox::E57 {
namespace {

constexpr std::uint8_t kRecordSectionId = 1;
constexpr std::uint8_t kIndexPacketType = 0;
constexpr std::uint8_t kDataPacketType = 1;
constexpr std::size_t kSectionHeaderSize = 32;
constexpr std::size_t kIndexPacketSize = 32;
constexpr std::size_t kLargestPacket = 65'536;

constexpr std::size_t dataPacketHeaderSize(std::size_t fieldCount)
{
    return 6 + 2 * fieldCount;
}

/// A multiple of 8, so that every field ends on a whole byte and no bits carry over to the next packet.
std::size_t recordsPerPacket(std::span<const Field> prototype)
{
    std::size_t bytesPerEightRecords = 0;
    for (const Field& field : prototype)
        bytesPerEightRecords += field.bits();
    const std::size_t room = kLargestPacket - dataPacketHeaderSize(prototype.size());
    // Four fields of 100 bits together leave 65,536 - 14 = 65,522 bytes of room, enough for 655
    // runs of 100 bytes, thus 5240 records. The `max` avoids a division by zero when the fields
    // take no bits.
    return room / std::max<std::size_t>(bytesPerEightRecords, 1) * 8;
}

} // namespace

RecordSection::RecordSection(PagedFile& file, std::vector<Field> prototype)
    : m_file(file),
      m_start(file.logicalSize()),
      m_prototype(std::move(prototype)),
      m_recordsPerPacket(recordsPerPacket(m_prototype))
{
    for (const Field& field : m_prototype)
        m_packers.emplace_back(field, m_recordsPerPacket);
    m_file.append(littleEndian(kZeros<kSectionHeaderSize>));
}

void RecordSection::write(std::span<const Column> columns, std::size_t count)
{
    for (std::size_t first = 0; first < count;) {
        // With room for 5240 records and 5000 held, 500 new ones are split into 240 that complete
        // the packet and 260 for the next.
        const std::size_t taken = std::min(count - first, m_recordsPerPacket - m_recordsInPacket);
        for (std::size_t field = 0; field < m_packers.size(); ++field)
            m_packers[field].add(columns[field], first, taken);
        first += taken;
        m_recordsInPacket += taken;
        if (m_recordsInPacket == m_recordsPerPacket)
            writeDataPacket();
    }
    m_recordCount += count;
}

RecordsLocation RecordSection::finish()
{
    // A section without records still gets a data packet, or the header's packet offset would
    // point at the index packet.
    if (m_recordsInPacket > 0 || m_recordCount == 0)
        writeDataPacket();
    const std::uint64_t indexOffset = PagedFile::toPhysical(m_file.logicalSize());
    writeIndexPacket();

    const std::uint64_t length = m_file.logicalSize() - m_start;
    m_file.overwrite(m_start, littleEndian(kRecordSectionId, kZeros<7>, length, firstPacketOffset(), indexOffset));
    return {m_prototype, PagedFile::toPhysical(m_start), m_recordCount};
}

void RecordSection::writeDataPacket()
{
    std::size_t length = dataPacketHeaderSize(m_packers.size());
    for (const FieldPacker& packer : m_packers)
        length += packer.bytes().size();
    const std::size_t paddedLength = (length + 3) / 4 * 4;

    // The length is stored less one, so that 65,536 fits into 16 bits.
    m_file.append(littleEndian(kDataPacketType, kZeros<1>, static_cast<std::uint16_t>(paddedLength - 1),
                               static_cast<std::uint16_t>(m_packers.size())));
    for (const FieldPacker& packer : m_packers)
        m_file.append(littleEndian(static_cast<std::uint16_t>(packer.bytes().size())));
    for (FieldPacker& packer : m_packers) {
        m_file.append(packer.bytes());
        packer.clear();
    }
    // Appends the padding counted in `paddedLength`. The two agree while packets start at
    // multiples of four, so the section has to start at one.
    m_file.align();
    m_recordsInPacket = 0;
}

void RecordSection::writeIndexPacket()
{
    constexpr std::uint16_t kEntryCount = 1;
    constexpr std::uint8_t kLevel = 0;
    constexpr std::uint64_t kFirstRecord = 0;
    m_file.append(littleEndian(kIndexPacketType, kZeros<1>, std::uint16_t{kIndexPacketSize - 1}, kEntryCount, kLevel,
                               kZeros<9>, kFirstRecord, firstPacketOffset()));
}

std::uint64_t RecordSection::firstPacketOffset() const
{
    // Converted after the sum, as a checksum may lie within the header: for a start at 1000 the
    // packet is at logical 1032, which is physical 1036.
    return PagedFile::toPhysical(m_start + kSectionHeaderSize);
}

} // namespace Varnholt::Stratavox::E57
