#include <nbexport/project/container/ZipEntry.h>

#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/project/container/ZipBytes.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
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
/// Deflate spends at least two bits, a length and a distance, on each copy of at most 258 bytes, so it makes at most
/// this many bytes of each byte it holds; the best-compressing input, a run of one byte, comes close.
constexpr std::uint64_t kMostInflatedPerByte = 1032;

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

/// Why the two sizes that the record states cannot both be true; empty when they can. An encrypted entry's packed bytes
/// start with what its cipher needs, so they say nothing of its size.
std::string impossibleSizes(const ZipEntry& entry)
{
    if (entry.isEncrypted())
        return {};
    if (entry.method == ZipEntry::kStored && entry.size != entry.compressedSize)
        return fmt::format("the entry {} is stored unpacked in {} bytes, but claims {}", entry.name,
                           entry.compressedSize, entry.size);
    const bool withinRatio = entry.compressedSize > std::numeric_limits<std::uint64_t>::max() / kMostInflatedPerByte ||
                             entry.size <= entry.compressedSize * kMostInflatedPerByte;
    if (entry.method == ZipEntry::kDeflated && !withinRatio)
        return fmt::format("the entry {} claims {} bytes, more than deflate can make of its {} packed bytes",
                           entry.name, entry.size, entry.compressedSize);
    return {};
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
    // Before anything trusts the size, such as the check for room in the temporary folder.
    if (std::string impossible = impossibleSizes(entry); !impossible.empty())
        return Extraction::damaged(std::move(impossible));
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
