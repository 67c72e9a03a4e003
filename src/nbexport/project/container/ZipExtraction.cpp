#include <nbexport/project/container/ZipExtraction.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/FreeSpace.h>
#include <nbexport/project/container/ZipEntry.h>
#include <nbexport/project/container/ZipEntryCopy.h>

#include <fmt/format.h>
#include <unzip.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr std::size_t kMaxNameLength = 1040;
constexpr std::uint64_t kEmptyArchiveSize = 22;

/// minizip cannot tell an archive without entries from a file that is no archive.
bool isEmptyArchive(const NBMemoryMapFile& file)
{
    std::string signature(4, '\0');
    return file.getFileSize() == kEmptyArchiveSize && file.readAt(0, signature.data(), signature.size()) &&
           signature == "PK\x05\x06";
}

bool leavesFolder(const std::wstring& name)
{
    const bool hasDriveLetter = name.size() > 1 && name[1] == L':';
    const std::filesystem::path path = Filesystem::toNative(name);
    return hasDriveLetter || path.has_root_path() || std::find(path.begin(), path.end(), "..") != path.end();
}

/// An entry to write, and where it goes.
struct Placement
{
    ZipEntry entry;
    std::wstring path;
};

/// The entries that will be written, with what they announce in all. minizip finds the central directory and walks
/// it; the records are read here, because minizip takes the 64-bit values of their zip64 fields for 32-bit ones.
Extraction survey(const NBMemoryMapFile& file, const std::wstring& folder, std::vector<Placement>& placements,
                  std::uint64_t& announced)
{
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(Filesystem::toNative(file.getPath()).c_str()),
                                                      unzClose);
    unz_global_info64 info{};
    if (!zip || unzGetGlobalInfo64(zip.get(), &info) != UNZ_OK) {
        return isEmptyArchive(file) ? Extraction{}
                                    : Extraction::damaged("it is no zip archive, or its directory cannot be found");
    }
    for (std::uint64_t index = 0; index < info.number_entry; ++index) {
        if (index > 0 && unzGoToNextFile(zip.get()) != UNZ_OK)
            return Extraction::damaged("its directory is cut short");
        std::optional<ZipEntry> entry = readZipEntry(file, unzGetOffset64(zip.get()));
        if (!entry)
            return Extraction::damaged(fmt::format("the record of entry {} in its directory is damaged", index + 1));

        const std::wstring name = Filesystem::nativePathFromWindowsPath(utf8ToWide(entry->name));
        if (entry->name.size() > kMaxNameLength || leavesFolder(name))
            continue;
        // A sum beyond the counter is more than any disk holds, so it need not be exact to be refused.
        announced += std::min(entry->size, std::numeric_limits<std::uint64_t>::max() - announced);
        placements.push_back({std::move(*entry), Filesystem::combine(folder, name)});
    }
    return {};
}

Extraction place(const NBMemoryMapFile& file, const Placement& placement)
{
    const bool isFolder = Filesystem::filename(placement.path).empty();
    const std::wstring folder = isFolder ? placement.path : Filesystem::parentPath(placement.path);
    if (!Filesystem::createDirectory(folder, true)) {
        return Extraction::notPossible(
            fmt::format("the folder for the entry {} cannot be made in the temporary folder", placement.entry.name));
    }
    return isFolder ? Extraction{} : copyZipEntry(file, placement.entry, placement.path);
}

} // namespace

Extraction extractZip(const std::wstring& archive, const std::wstring& folder)
{
    NBMemoryMapFile file(archive);
    if (!file.createFileHandleOnlyRead())
        return Extraction::notPossible("it cannot be opened");

    std::vector<Placement> placements;
    std::uint64_t announced = 0;
    if (Extraction surveyed = survey(file, folder, placements, announced);
        surveyed.outcome != Extraction::Outcome::Complete)
        return surveyed;
    if (std::string lack = lackOfSpace(folder, announced); !lack.empty())
        return Extraction::notPossible(std::move(lack));

    for (const Placement& placement : placements) {
        if (Extraction placed = place(file, placement); placed.outcome != Extraction::Outcome::Complete)
            return placed;
    }
    return {};
}

} // namespace Varnholt::Stratavox::Project
