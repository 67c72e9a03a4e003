#include <nbexport/engine/assembly/ZipRecords.h>

#include <algorithm>
#include <limits>

namespace Varnholt::Stratavox::Import {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kZip64Field = 0x0001;

/// The versions of the format that a reader needs: 2.0 for deflate, 4.5 for zip64.
constexpr std::uint16_t kVersionForDeflate = 20;
constexpr std::uint16_t kVersionForZip64 = 45;
/// Made on MS-DOS, version 0: the attributes say nothing of a Unix file's permissions.
constexpr std::uint16_t kMadeBy = 0;
constexpr std::uint16_t kMadeByForZip64 = kVersionForZip64;
constexpr std::uint16_t kNoFlags = 0;
constexpr std::uint16_t kDeflated = 8;
/// 00:00, 1 January 1980, the earliest moment that a zip entry can bear: the same entries always give the same bytes.
constexpr std::uint16_t kEntryTime = 0;
constexpr std::uint16_t kEntryDate = 0x0021;
constexpr std::uint16_t kTextAttribute = 1;

/// A 32-bit value that stands in the zip64 field instead; so does any value that is not less.
constexpr std::uint64_t kInZip64Field = 0xFFFFFFFF;
constexpr auto kDeferred32 = static_cast<std::uint32_t>(kInZip64Field);
/// The same for a count of entries.
constexpr std::uint64_t kCountInZip64End = 0xFFFF;
/// What the zip64 end record counts of itself: all but its signature and this size field.
constexpr std::uint64_t kZip64EndRest = 44;

/// Little-endian values appended one after another.
class ByteWriter
{
public:
    template <class Value>
    ByteWriter& put(Value value)
    {
        for (std::size_t i = 0; i < sizeof(Value); ++i)
            m_bytes.push_back(static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFFU));
        return *this;
    }
    ByteWriter& put(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }

    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

bool fitsIn32(std::uint64_t value)
{
    return value < kInZip64Field;
}

std::uint32_t in32(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min(value, kInZip64Field));
}

std::uint16_t in16(std::uint64_t value)
{
    return static_cast<std::uint16_t>(std::min(value, kCountInZip64End));
}

/// Holds, in this order, only the values that the record defers to it; empty when it defers none.
std::string zip64Field(const ZipEntryRecord& entry, bool withSizes, bool withOffset)
{
    ByteWriter values;
    if (withSizes)
        values.put(entry.size).put(entry.compressedSize);
    if (withOffset)
        values.put(entry.localHeaderOffset);
    std::string bytes = values.take();
    if (bytes.empty())
        return bytes;
    return ByteWriter().put(kZip64Field).put(static_cast<std::uint16_t>(bytes.size())).put(bytes).take();
}

/// The fields that the local header and the directory record share, from the version needed to the name's length.
void putCommon(ByteWriter& record, const ZipEntryRecord& entry, bool zip64, std::uint32_t size,
               std::uint32_t compressedSize)
{
    record.put(zip64 ? kVersionForZip64 : kVersionForDeflate)
        .put(kNoFlags)
        .put(kDeflated)
        .put(kEntryTime)
        .put(kEntryDate)
        .put(entry.crc)
        .put(compressedSize)
        .put(size)
        .put(static_cast<std::uint16_t>(entry.name.size()));
}

} // namespace

bool needsZip64LocalSizes(std::uint64_t size, std::uint64_t packedSize)
{
    return !fitsIn32(size) || !fitsIn32(packedSize);
}

std::string localHeader(const ZipEntryRecord& entry)
{
    const bool zip64 = entry.hasZip64LocalSizes;
    const std::string extra = zip64Field(entry, zip64, false);
    ByteWriter record;
    record.put(kLocalSignature);
    putCommon(record, entry, zip64, zip64 ? kDeferred32 : static_cast<std::uint32_t>(entry.size),
              zip64 ? kDeferred32 : static_cast<std::uint32_t>(entry.compressedSize));
    return record.put(static_cast<std::uint16_t>(extra.size())).put(entry.name).put(extra).take();
}

std::string centralRecord(const ZipEntryRecord& entry)
{
    // A reader takes both sizes from the field when either is deferred, as the local header does.
    const bool deferSizes = !fitsIn32(entry.size) || !fitsIn32(entry.compressedSize);
    const bool deferOffset = !fitsIn32(entry.localHeaderOffset);
    const bool zip64 = deferSizes || deferOffset;
    const std::string extra = zip64Field(entry, deferSizes, deferOffset);
    ByteWriter record;
    record.put(kCentralSignature).put(zip64 ? kMadeByForZip64 : kMadeBy);
    putCommon(record, entry, zip64, deferSizes ? kDeferred32 : static_cast<std::uint32_t>(entry.size),
              deferSizes ? kDeferred32 : static_cast<std::uint32_t>(entry.compressedSize));
    return record.put(static_cast<std::uint16_t>(extra.size()))
        .put(std::uint16_t{0}) // no comment
        .put(std::uint16_t{0}) // the first disk
        .put(entry.isText ? kTextAttribute : std::uint16_t{0})
        .put(std::uint32_t{0}) // no external attributes
        .put(in32(entry.localHeaderOffset))
        .put(entry.name)
        .put(extra)
        .take();
}

std::string directoryEnd(std::uint64_t entryCount, std::uint64_t directorySize, std::uint64_t directoryOffset)
{
    ByteWriter records;
    if (entryCount >= kCountInZip64End || !fitsIn32(directorySize) || !fitsIn32(directoryOffset)) {
        const std::uint64_t zip64EndOffset = directoryOffset + directorySize;
        records.put(kZip64EndSignature)
            .put(kZip64EndRest)
            .put(kMadeByForZip64)
            .put(kVersionForZip64)
            .put(std::uint32_t{0}) // this disk
            .put(std::uint32_t{0}) // the directory's disk
            .put(entryCount)       // on this disk
            .put(entryCount)
            .put(directorySize)
            .put(directoryOffset);
        records.put(kZip64LocatorSignature)
            .put(std::uint32_t{0}) // the disk of the zip64 end record
            .put(zip64EndOffset)
            .put(std::uint32_t{1}); // disks in all
    }
    return records.put(kEndSignature)
        .put(std::uint16_t{0}) // this disk
        .put(std::uint16_t{0}) // the directory's disk
        .put(in16(entryCount)) // on this disk
        .put(in16(entryCount))
        .put(in32(directorySize))
        .put(in32(directoryOffset))
        .put(std::uint16_t{0}) // no comment
        .take();
}

} // namespace Varnholt::Stratavox::Import
