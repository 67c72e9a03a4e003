#pragma once

#include <nbexport/project/container/ZipExtraction.h>

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {
class NBMemoryMapFile;
}

namespace Varnholt::Stratavox::Project {

/// One entry of a zip archive as the archive's central directory describes it, with its sizes and offset in 64 bits
/// whether they stand in the record itself or in its zip64 field.
struct ZipEntry
{
    static constexpr std::uint16_t kStored = 0;
    static constexpr std::uint16_t kDeflated = 8;

    /// As stored: narrow, up to its first zero byte.
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = kStored;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    /// From the file's start, whatever stands in front of the archive.
    std::uint64_t localHeaderOffset = 0;

    bool isEncrypted() const { return (flags & 1U) != 0; }
};

/// Reads the central-directory record that starts at `offset` into `entry`, and moves `offset` on to the next record.
/// `shift` is how far into the file the archive starts (see `ZipDirectory`). Damaged when the record is not there, is
/// cut short, or its zip64 field lacks a value that the record defers to it; and when its sizes cannot both be true: a
/// stored entry whose two sizes differ, or a deflated one that claims more than 1,032 bytes for each packed byte, more
/// than deflate can make of them.
Extraction readZipEntry(const NBMemoryMapFile& archive, std::uint64_t shift, std::uint64_t& offset, ZipEntry& entry);

/// Where the entry's data starts, behind its local header. Damaged when that header is not there or the data would
/// reach beyond the end of the archive.
Extraction dataOffsetOf(const NBMemoryMapFile& archive, const ZipEntry& entry, std::uint64_t& dataOffset);

} // namespace Varnholt::Stratavox::Project
