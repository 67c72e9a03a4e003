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

Extraction readSignature(const NBMemoryMapFile& archive, std::uint64_t offset, std::uint32_t& signature)
{
    std::array<char, 4> bytes{};
    Extraction read = readArchiveBytes(archive, offset, bytes.data(), bytes.size(), "its zip64 end record");
    signature = ByteReader(bytes.data(), bytes.size()).read<std::uint32_t>();
    return read;
}

/// The zip64 end record stands where its locator says, or, in an archive behind other bytes, right before the locator.
/// Reads it into `end` and moves `endOffset` to it; leaves both as they are when the archive has no zip64 end.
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
    const std::uint64_t inFront = locatorOffset - kZip64EndSize;
    std::uint32_t statedSignature = 0;
    if (stated <= inFront) {
        if (Extraction read = readSignature(archive, stated, statedSignature); !read.complete())
            return read;
    }
    const std::uint64_t zip64Offset = statedSignature == kZip64EndSignature ? stated : inFront;

    std::array<char, kZip64EndSize> bytes{};
    if (Extraction read = readArchiveBytes(archive, zip64Offset, bytes.data(), bytes.size(), "its zip64 end record");
        !read.complete())
        return read;
    ByteReader record(bytes.data(), bytes.size());
    if (record.read<std::uint32_t>() != kZip64EndSignature)
        return Extraction::damaged("its zip64 end record is not where its locator says");
    record.skip(12); // the record's size, the versions that made the archive and that it needs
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
