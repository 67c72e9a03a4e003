/*
 * Appends one binary section to the file, as a 16-byte header, the bytes and then padding, and
 * answers where it begins so that the XML can point to it.
 */
#include <nbexport/e57/BlobSection.h>

#include <nbexport/e57/LittleEndian.h>
#include <nbexport/e57/PagedFile.h>

namespace Varnholt::Stratavox::E57 {

BlobLocation writeBlobSection(PagedFile& file, std::span<const std::byte> bytes)
{
    constexpr std::uint8_t kBlobSectionId = 0;
    constexpr std::uint64_t kHeaderSize = 16;

    const BlobLocation location{PagedFile::toPhysical(file.logicalSize()), bytes.size()};
    // Counts the header and the padding to a multiple of 4: 5 bytes give 24, not 21.
    const std::uint64_t sectionLength = (kHeaderSize + bytes.size() + 3) / 4 * 4;
    file.append(littleEndian(kBlobSectionId, kZeros<7>, sectionLength));
    file.append(bytes);
    file.align();
    return location;
}

} // namespace Varnholt::Stratavox::E57
