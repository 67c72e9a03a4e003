#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Varnholt::Stratavox::E57 {

class PagedFile;

/// What the XML says of a blob section.
struct BlobLocation
{
    std::uint64_t physicalOffset = 0;
    std::uint64_t length = 0; ///< Of the bytes alone.
};

/// Appends a section that holds the bytes as they are.
BlobLocation writeBlobSection(PagedFile& file, std::span<const std::byte> bytes);

} // namespace Varnholt::Stratavox::E57
