#include <nbexport/project/container/ZipDirectory.h>

#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/project/container/ZipBytes.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
/// The end record closes the file but for its comment, which holds at most this many bytes.
constexpr std::size_t kMaxCommentLength = 0xFFFF;

/// What an end record says of the directory, in the order that it says it.
struct DirectoryEnd
{
    std::uint64_t disk = 0;
    std::uint64_t directoryDisk = 0;
    std::uint64_t entriesOnDisk = 0;
    std::uint64_t entryCount = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

/// Reads the record that closes the archive into `end`, and where it starts into `endOffset`. It is the last end
/// signature in the file, as readers take it: a comment may hold the signature, the directory not.
Extraction readEnd(const NBMemoryMapFile& archive, std::uint64_t& endOffset, DirectoryEnd& end)
{
    const std::uint64_t fileSize = archive.getFileSize();
    const auto tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndSize + kMaxCommentLength));
    std::vector<char> tail(tailSize);
    const std::uint64_t tailOffset = fileSize - tailSize;
    if (Extraction read = readArchiveBytes(archive, tailOffset, tail.data(), tail.size(), "its end"); !read.complete())
        return read;

    constexpr std::string_view signature("PK\x05\x06", 4); // of the end record
    const std::string_view bytes(tail.data(), tail.size());
    const std::size_t found =
        tailSize < kEndSize ? std::string_view::npos : bytes.rfind(signature, tailSize - kEndSize);
    if (found == std::string_view::npos)
        return Extraction::damaged("it is no zip archive: no record closes it");
    endOffset = tailOffset + found;

    ByteReader record(tail.data() + found, kEndSize);
    record.skip(signature.size());
    end.disk = record.read<std::uint16_t>();
    end.directoryDisk = record.read<std::uint16_t>();
    end.entriesOnDisk = record.read<std::uint16_t>();
    end.entryCount = record.read<std::uint16_t>();
    end.size = record.read<std::uint32_t>();
    end.offset = record.read<std::uint32_t>();
    return {};
}

/// Whether any field of the plain end record defers to a zip64 end record.
bool needsZip64(const DirectoryEnd& end)
{
    constexpr std::uint64_t kIn16 = 0xFFFF;
    constexpr std::uint64_t kIn32 = 0xFFFFFFFF;
    return end.disk == kIn16 || end.directoryDisk == kIn16 || end.entriesOnDisk == kIn16 || end.entryCount == kIn16 ||
           end.size == kIn32 || end.offset == kIn32;
}

/// Finds the zip64 end record that ends right at the locator, as its own size field says: the nearest one before it,
/// and none earlier than where the locator says, since whatever stands in front of an archive only moves it later.
/// An earlier archive in the same file may hold a record where the locator's offset points, so that offset alone
/// proves nothing. Leaves `found` false when there is none.
Extraction findZip64End(const NBMemoryMapFile& archive, std::uint64_t locatorOffset, std::uint64_t stated,
                        std::uint64_t& zip64Offset, bool& found)
{
    constexpr std::size_t kBlockSize = 64 * 1024;
    constexpr std::uint64_t kSizeFieldEnd = 12; // the signature and the size, which the size does not count
    found = false;
    const std::uint64_t last = locatorOffset - kZip64EndSize;
    std::vector<char> block;
    // Blocks from the locator back, each overlapping the next by a signature and a size field.
    for (std::uint64_t blockEnd = last + kSizeFieldEnd; blockEnd > stated + kSizeFieldEnd - 1;) {
        const std::uint64_t blockStart = blockEnd - std::min<std::uint64_t>(blockEnd - stated, kBlockSize);
        block.resize(static_cast<std::size_t>(blockEnd - blockStart));
        if (Extraction read = readArchiveBytes(archive, blockStart, block.data(), block.size(), "its zip64 end record");
            !read.complete())
            return read;
        for (std::size_t at = block.size() - kSizeFieldEnd + 1; at-- > 0;) {
            ByteReader record(block.data() + at, kSizeFieldEnd);
            if (record.read<std::uint32_t>() != kZip64EndSignature)
                continue;
            const std::uint64_t offset = blockStart + at;
            if (record.read<std::uint64_t>() == locatorOffset - offset - kSizeFieldEnd) {
                zip64Offset = offset;
                found = true;
                return {};
            }
        }
        if (blockStart == stated)
            break;
        blockEnd = blockStart + kSizeFieldEnd - 1;
    }
    return {};
}

/// The zip64 end record stands right before its locator, where the locator says, or, in an archive behind other bytes,
/// later by what stands in front. Reads it into `end` and moves `endOffset` to it; leaves both as they are when the
/// archive has no zip64 end record, or has a locator that points at none while the end record needs none: readers
/// then ignore the locator.
Extraction readZip64End(const NBMemoryMapFile& archive, std::uint64_t& endOffset, DirectoryEnd& end)
{
    if (endOffset < kZip64LocatorSize + kZip64EndSize)
        return {};
    const std::uint64_t locatorOffset = endOffset - kZip64LocatorSize;
    std::array<char, kZip64LocatorSize> locatorBytes{};
    if (Extraction read = readArchiveBytes(archive, locatorOffset, locatorBytes.data(), locatorBytes.size(),
                                           "the locator of its zip64 end record");
        !read.complete())
        return read;
    ByteReader locator(locatorBytes.data(), locatorBytes.size());
    if (locator.read<std::uint32_t>() != kZip64LocatorSignature)
        return {};
    locator.skip(4); // the disk that holds the record
    const auto stated = locator.read<std::uint64_t>();

    std::uint64_t zip64Offset = 0;
    bool found = false;
    if (stated <= locatorOffset - kZip64EndSize) {
        if (Extraction searched = findZip64End(archive, locatorOffset, stated, zip64Offset, found);
            !searched.complete())
            return searched;
    }
    if (!found) {
        return needsZip64(end) ? Extraction::damaged("its zip64 end record is not where its locator says")
                               : Extraction{};
    }

    std::array<char, kZip64EndSize> bytes{};
    if (Extraction read = readArchiveBytes(archive, zip64Offset, bytes.data(), bytes.size(), "its zip64 end record");
        !read.complete())
        return read;
    ByteReader record(bytes.data(), bytes.size());
    record.skip(16); // the signature, the record's size, the versions that made the archive and that it needs
    end.disk = record.read<std::uint32_t>();
    end.directoryDisk = record.read<std::uint32_t>();
    end.entriesOnDisk = record.read<std::uint64_t>();
    end.entryCount = record.read<std::uint64_t>();
    end.size = record.read<std::uint64_t>();
    end.offset = record.read<std::uint64_t>();
    endOffset = zip64Offset;
    return {};
}

} // namespace

Extraction findZipDirectory(const NBMemoryMapFile& archive, ZipDirectory& directory)
{
    std::uint64_t endOffset = 0;
    DirectoryEnd end;
    Extraction found = readEnd(archive, endOffset, end);
    if (found.complete())
        found = readZip64End(archive, endOffset, end);
    if (!found.complete())
        return found;
    if (end.disk != 0 || end.directoryDisk != 0 || end.entriesOnDisk != end.entryCount)
        return Extraction::damaged("it says that it spans several disks");
    if (end.offset > endOffset || end.size > endOffset - end.offset)
        return Extraction::damaged("its directory would start before the file");
    directory.shift = endOffset - end.offset - end.size;
    directory.offset = end.offset + directory.shift;
    directory.entryCount = end.entryCount;
    return {};
}

} // namespace Varnholt::Stratavox::Project
