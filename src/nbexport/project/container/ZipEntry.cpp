#include <nbexport/project/container/ZipEntry.h>

#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/project/container/ZipBytes.h>

#include <algorithm>
#include <array>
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

Extraction readZipEntry(const NBMemoryMapFile& archive, std::uint64_t shift, std::uint64_t& offset, ZipEntry& entry)
{
    std::array<char, kCentralRecordSize> fixed{};
    if (Extraction read = readArchiveBytes(archive, offset, fixed.data(), fixed.size(), "its record"); !read.complete())
        return read;
    ByteReader record(fixed.data(), fixed.size());
    if (record.read<std::uint32_t>() != kCentralSignature)
        return Extraction::damaged("it is not where the directory says");

    record.skip(4); // the versions that made the archive and that it needs
    entry.flags = record.read<std::uint16_t>();
    entry.method = record.read<std::uint16_t>();
    record.skip(4); // time and date
    entry.crc = record.read<std::uint32_t>();
    entry.compressedSize = record.read<std::uint32_t>();
    entry.size = record.read<std::uint32_t>();
    const auto nameLength = record.read<std::uint16_t>();
    const auto extraLength = record.read<std::uint16_t>();
    const auto commentLength = record.read<std::uint16_t>();
    record.skip(8); // disk, attributes
    entry.localHeaderOffset = record.read<std::uint32_t>();

    std::vector<char> variable(std::size_t{nameLength} + extraLength);
    if (Extraction read = readArchiveBytes(archive, offset + kCentralRecordSize, variable.data(), variable.size(),
                                           "its record's name and extra fields");
        !read.complete())
        return read;
    const auto nameEnd = variable.begin() + nameLength;
    entry.name.assign(variable.begin(), std::find(variable.begin(), nameEnd, '\0'));
    if (!resolveZip64Values(ByteReader(variable.data() + nameLength, extraLength), entry))
        return Extraction::damaged("its record lacks a value in its zip64 field");
    if (entry.localHeaderOffset >= archive.getFileSize())
        return Extraction::damaged("its local header would lie beyond the end of the file");
    entry.localHeaderOffset += shift;
    offset += kCentralRecordSize + variable.size() + commentLength;
    return {};
}

Extraction dataOffsetOf(const NBMemoryMapFile& archive, const ZipEntry& entry, std::uint64_t& dataOffset)
{
    std::array<char, kLocalHeaderSize> fixed{};
    if (Extraction read =
            readArchiveBytes(archive, entry.localHeaderOffset, fixed.data(), fixed.size(), "its local header");
        !read.complete())
        return read;
    ByteReader header(fixed.data(), fixed.size());
    if (header.read<std::uint32_t>() != kLocalSignature)
        return Extraction::damaged("its local header is not where the directory says");
    header.skip(22); // what the central directory says again, or leaves to a descriptor behind the data
    const std::uint64_t variableLength = header.read<std::uint16_t>() + std::uint64_t{header.read<std::uint16_t>()};

    dataOffset = entry.localHeaderOffset + kLocalHeaderSize + variableLength;
    const std::uint64_t end = archive.getFileSize();
    if (dataOffset > end || entry.compressedSize > end - dataOffset)
        return Extraction::damaged("its data would reach beyond the end of the file");
    return {};
}

} // namespace Varnholt::Stratavox::Project
