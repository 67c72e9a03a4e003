#pragma once

#include <nbexport/project/container/ZipExtraction.h>

#include <cstdint>

namespace Varnholt::Stratavox {
class NBMemoryMapFile;
}

namespace Varnholt::Stratavox::Project {

/// Where the central directory of a zip archive lies in its file.
///
/// The offsets that an archive states count from its own start. Something may stand in front of it, such as a stub
/// that unpacks it; then its start lies `shift` bytes into the file, and every stated offset is `shift` short.
struct ZipDirectory
{
    /// Of the first record, from the file's start.
    std::uint64_t offset = 0;
    std::uint64_t entryCount = 0;
    std::uint64_t shift = 0;
};

/// Finds the directory through the record that closes the archive, or through its zip64 end record when it defers to
/// one; the archive starts where the directory that the record describes ends right at the record. Damaged when the
/// file holds no such record, or when the directory would have to start before the file.
Extraction findZipDirectory(const NBMemoryMapFile& archive, ZipDirectory& directory);

} // namespace Varnholt::Stratavox::Project
