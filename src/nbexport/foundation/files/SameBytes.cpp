/*
 * Compares two files block by block through two buffers on the stack and stops at the first
 * difference. A failed open or read gives no answer rather than "different".
 */
#include <nbexport/foundation/files/SameBytes.h>

#include <nbexport/foundation/files/NBMemoryMapFile.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace Varnholt::Stratavox::Filesystem {

std::optional<bool> sameBytes(const std::wstring& first, const std::wstring& second)
{
    constexpr std::size_t kBlockSize = 16 * 1024;
    NBMemoryMapFile one(first);
    NBMemoryMapFile other(second);
    if (!one.createFileHandleOnlyRead() || !other.createFileHandleOnlyRead())
        return std::nullopt;
    // Equal sizes let one offset and one length serve both files below. Two empty files skip the
    // loop and count as the same.
    if (one.getFileSize() != other.getFileSize())
        return false;

    std::array<char, kBlockSize> oneBlock{};
    std::array<char, kBlockSize> otherBlock{};
    for (std::uint64_t offset = 0; offset < one.getFileSize(); offset += kBlockSize) {
        // The last block may be shorter: 40000 bytes are read as 16384, 16384 and 7232, and only
        // that much of the buffers is compared.
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, one.getFileSize() - offset));
        if (!one.readAt(offset, oneBlock.data(), size) || !other.readAt(offset, otherBlock.data(), size))
            return std::nullopt;
        if (std::memcmp(oneBlock.data(), otherBlock.data(), size) != 0)
            return false;
    }
    return true;
}

} // namespace Varnholt::Stratavox::Filesystem
