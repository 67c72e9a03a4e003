/*
 * Stores classification changes in side files, one file for each version, and picks which stored
 * changes apply. Writing appends a block, a header with count and checksum followed by the
 * changes, and returns the block's offset. Reading needs the same paths, version and offset again,
 * and choose finds a version and its offset in the caller's map.
 */
#include <nbexport/engine/scan/TempClassification.h>

#include <nbexport/engine/scan/ContainerEntry.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBBufferedStream.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>

namespace Varnholt::Stratavox {
namespace {

/// Precedes each container's changes in a side file.
struct BlockHeader
{
    // Both fields go to disk as they lie in memory, so their order and width are part of the
    // file's format.
    std::uint32_t count = 0;
    std::uint32_t checksum = 0;
};

std::wstring sideFileOf(const std::wstring& projectFile, const std::wstring& scanFile, std::uint32_t version)
{
    // Scans of one project share a file, so the offset alone tells their blocks apart. Version 3
    // of "site.prj" gives "site.prj.3.classes".
    return (projectFile.empty() ? scanFile : projectFile) + L"." + std::to_wstring(version) + L".classes";
}

std::size_t bytesOf(const TempClassificationInfo& info)
{
    return info.size() * sizeof(ClassificationChange);
}

} // namespace

std::optional<TempClassificationWorkflowController::Choice>
TempClassificationWorkflowController::choose(const TempClassificationVersions& versions) const
{
    // With versions 2, 5 and 8 and the current one 4, this finds 5. If 6 was saved, 5 is to be
    // undone; if 4 was saved, the choice falls back to 2, without undo.
    const auto later = versions.upper_bound(m_currentVersion);
    if (later != versions.end() && later->first <= m_savedVersion)
        return Choice{.version = later->first, .offset = later->second, .undo = true};
    // Nothing lies at or below the current version, or the map is empty, so std::prev would have
    // no element to step to.
    if (later == versions.begin())
        return std::nullopt;
    const auto latest = std::prev(later);
    return Choice{.version = latest->first, .offset = latest->second, .undo = false};
}

std::optional<std::uint64_t>
TempClassificationWorkflowController::writeTempClassificationInfo(const std::wstring& projectFile,
                                                                  const std::wstring& scanFile, std::uint32_t version,
                                                                  const TempClassificationInfo& info)
{
    const std::wstring path = sideFileOf(projectFile, scanFile, version);
    // The append lands at the file's present end, so its size is the new block's offset, and 0 for
    // a file that does not exist yet. Nothing else may append to the file in between.
    const std::uint64_t offset = Filesystem::fileSize(path).value_or(0);
    const BlockHeader header{static_cast<std::uint32_t>(info.size()), crc32c(info.data(), bytesOf(info))};

    IO::NBBufferedStream<std::ofstream> stream(path, std::ios::app);
    stream.write(reinterpret_cast<const char*>(&header), sizeof header);
    stream.write(reinterpret_cast<const char*>(info.data()), static_cast<std::streamsize>(bytesOf(info)));
    // Closed before the test, because buffered bytes may fail to reach the disk only now.
    stream.close();
    if (stream.good())
        return offset;
    logFileProblem(path, "the classification changes cannot be written");
    return std::nullopt;
}

std::optional<TempClassificationInfo>
TempClassificationWorkflowController::readTempClassificationInfoFromVersionAndOffset(const std::wstring& projectFile,
                                                                                     const std::wstring& scanFile,
                                                                                     std::uint32_t version,
                                                                                     std::uint64_t offset)
{
    NBMemoryMapFile file(sideFileOf(projectFile, scanFile, version));
    BlockHeader header;
    // The count is held against the limit before memory is taken for it, since a wrong offset can
    // make any bytes look like a header.
    if (file.createFileHandleOnlyRead() && file.setFilePointer(offset) && file.readFile(&header, sizeof header) &&
        header.count <= ContainerEntry::kMaxPoints) {
        TempClassificationInfo info(header.count);
        // The checksum covers the changes alone, and also exposes an offset that does not point at
        // the start of a block.
        if (file.readFile(info.data(), bytesOf(info)) && crc32c(info.data(), bytesOf(info)) == header.checksum)
            return info;
    }
    logFileProblem(file.getPath(), "the classification changes are missing or damaged");
    return std::nullopt;
}

} // namespace Varnholt::Stratavox
