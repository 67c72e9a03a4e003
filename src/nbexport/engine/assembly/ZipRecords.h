#pragma once

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox::Import {

/// Everything that a zip archive says of one of its entries, which is always deflated and dated 1 January 1980.
struct ZipEntryRecord
{
    /// As stored, and read back: bytes of the writer's choice, at most 65,535 of them.
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    /// From the archive's start.
    std::uint64_t localHeaderOffset = 0;
    /// The internal attribute that marks an entry as text.
    bool isText = false;
    /// Whether the local header keeps both sizes in a zip64 field. The header is written before the sizes are known,
    /// and rewritten after, in the same length: a writer decides this from the most that the entry may hold.
    bool hasZip64LocalSizes = false;
};

/// Whether an entry of at most `size` bytes, packed into at most `packedSize`, needs zip64 sizes in its local header.
bool needsZip64LocalSizes(std::uint64_t size, std::uint64_t packedSize);

/// The local header in front of the entry's packed bytes, with its name and, where needed, its zip64 field.
std::string localHeader(const ZipEntryRecord& entry);

/// The entry's record in the central directory, with a zip64 field for each size or offset that 32 bits cannot hold.
std::string centralRecord(const ZipEntryRecord& entry);

/// The records that close the archive after its directory: a zip64 end record and its locator where the count of
/// entries, the directory's size or its offset do not fit the plain end record, then the plain one, without a comment.
std::string directoryEnd(std::uint64_t entryCount, std::uint64_t directorySize, std::uint64_t directoryOffset);

} // namespace Varnholt::Stratavox::Import
