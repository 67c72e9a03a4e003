#include <nbexport/project/container/ZipEntry.h>

#include <nbexport/foundation/files/NBMemoryMapFile.h>

#include <array>
#include <cstring>
#include <vector>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kZip64Field = 0x0001;
/// A 32-bit size or offset of this value stands in the zip64 field instead.
constexpr std::uint32_t kInZip64Field = 0xFFFFFFFF;

/// Little-endian values read one after another from a block of bytes. Reading past its end gives zeros and turns
/// `ok` false.
class ByteReader
{
public:
    ByteReader(const char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    template <class Value>
    Value read()
    {
        Value value = 0;
        if (!advance(sizeof(Value)))
            return value;
        for (std::size_t i = 0; i < sizeof(Value); ++i) {
            const auto byte = static_cast<unsigned char>(m_bytes[m_position - sizeof(Value) + i]);
            value |= static_cast<Value>(static_cast<Value>(byte) << (8 * i));
        }
        return value;
    }

    /// The next `count` bytes, as a reader of their own.
    ByteReader take(std::size_t count)
    {
        return advance(count) ? ByteReader(m_bytes + m_position - count, count) : ByteReader(nullptr, 0);
    }

    void skip(std::size_t count) { advance(count); }

    bool ok() const { return m_ok; }
    std::size_t remaining() const { return m_size - m_position; }

private:
    bool advance(std::size_t count)
    {
        m_ok = m_ok && count <= remaining();
        m_position = m_ok ? m_position + count : m_size;
        return m_ok;
    }

    const char* m_bytes;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_ok = true;
};

/// Takes the value from the zip64 field when the record deferred it there.
bool resolve(std::uint64_t& value, ByteReader& zip64Field)
{
    if (value == kInZip64Field)
        value = zip64Field.read<std::uint64_t>();
    return zip64Field.ok();
}

/// The field holds, in this order, only those of the three values that the record deferred to it.
bool resolveZip64Values(ByteReader extra, ZipEntry& entry)
{
    ByteReader zip64Field(nullptr, 0);
    while (extra.remaining() >= 4) {
        const auto id = extra.read<std::uint16_t>();
        ByteReader field = extra.take(extra.read<std::uint16_t>());
        if (id == kZip64Field) {
            zip64Field = field;
            break;
        }
    }
    return resolve(entry.size, zip64Field) && resolve(entry.compressedSize, zip64Field) &&
           resolve(entry.localHeaderOffset, zip64Field);
}

} // namespace

std::optional<ZipEntry> readZipEntry(const NBMemoryMapFile& archive, std::uint64_t offset)
{
    std::array<char, kCentralRecordSize> fixed{};
    if (!archive.readAt(offset, fixed.data(), fixed.size()))
        return std::nullopt;
    ByteReader record(fixed.data(), fixed.size());
    if (record.read<std::uint32_t>() != kCentralSignature)
        return std::nullopt;

    ZipEntry entry;
    record.skip(4); // the versions that made the archive and that it needs
    entry.flags = record.read<std::uint16_t>();
    entry.method = record.read<std::uint16_t>();
    record.skip(4); // time and date
    entry.crc = record.read<std::uint32_t>();
    entry.compressedSize = record.read<std::uint32_t>();
    entry.size = record.read<std::uint32_t>();
    const auto nameLength = record.read<std::uint16_t>();
    const auto extraLength = record.read<std::uint16_t>();
    record.skip(10); // comment length, disk, attributes
    entry.localHeaderOffset = record.read<std::uint32_t>();

    std::vector<char> variable(std::size_t{nameLength} + extraLength);
    if (!archive.readAt(offset + kCentralRecordSize, variable.data(), variable.size()))
        return std::nullopt;
    entry.name.assign(variable.data(), strnlen(variable.data(), nameLength));
    if (!resolveZip64Values(ByteReader(variable.data() + nameLength, extraLength), entry))
        return std::nullopt;
    return entry;
}

std::optional<std::uint64_t> dataOffsetOf(const NBMemoryMapFile& archive, const ZipEntry& entry)
{
    std::array<char, kLocalHeaderSize> fixed{};
    if (!archive.readAt(entry.localHeaderOffset, fixed.data(), fixed.size()))
        return std::nullopt;
    ByteReader header(fixed.data(), fixed.size());
    if (header.read<std::uint32_t>() != kLocalSignature)
        return std::nullopt;
    header.skip(22); // what the central directory says again, or leaves to a descriptor behind the data
    const std::uint64_t variableLength = header.read<std::uint16_t>() + std::uint64_t{header.read<std::uint16_t>()};

    const std::uint64_t dataOffset = entry.localHeaderOffset + kLocalHeaderSize + variableLength;
    const std::uint64_t end = archive.getFileSize();
    if (dataOffset > end || entry.compressedSize > end - dataOffset)
        return std::nullopt;
    return dataOffset;
}

} // namespace Varnholt::Stratavox::Project
