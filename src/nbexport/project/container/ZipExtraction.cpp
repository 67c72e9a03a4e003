/*
 * Extracts an archive in two passes over one open file. `survey` walks the whole directory first,
 * dropping entries that must not be written and adding up the sizes of the rest, so a damaged
 * directory or a lack of space is found before anything is written. Then `place` makes the folders
 * and copies the entries in directory order, and the first failure ends the extraction.
 */
#include <nbexport/project/container/ZipExtraction.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/FreeSpace.h>
#include <nbexport/project/container/ZipDirectory.h>
#include <nbexport/project/container/ZipEntry.h>
#include <nbexport/project/container/ZipEntryCopy.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr std::size_t kMaxNameLength = 1040;

// The drive letter is tested by hand because `std::filesystem` sees no root in `C:` outside
// Windows. `..` is compared with whole path components: `a..b` passes, while `a/../b` is refused
// although it would end up inside the folder.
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

/// The entries that will be written, with what they announce in all.
Extraction survey(const NBMemoryMapFile& file, const std::wstring& folder, std::vector<Placement>& placements,
                  std::uint64_t& announced)
{
    ZipDirectory directory;
    if (Extraction found = findZipDirectory(file, directory); !found.complete())
        return found;
    // `readZipEntry` moves this on by the record's full length, so records must be read in order,
    // those of skipped entries included.
    std::uint64_t offset = directory.offset;
    for (std::uint64_t index = 0; index < directory.entryCount; ++index) {
        ZipEntry entry;
        // Keeps the outcome and adds the position, counted from 1, since a record that fails to
        // read may have no usable name.
        if (Extraction read = readZipEntry(file, directory.shift, offset, entry); !read.complete())
            return {read.outcome, fmt::format("entry {} of its directory: {}", index + 1, read.problem)};

        // Bytes, as a file's name: two names that are no UTF-8 stay two files.
        const std::wstring name = Filesystem::nativePathFromWindowsPath(bytesToWide(entry.name));
        // The length is that of the stored bytes, not of the wide text. A skipped entry is no
        // failure, and its size does not count towards the space needed.
        if (entry.name.size() > kMaxNameLength || leavesFolder(name))
            continue;
        // A sum beyond the counter is more than any disk holds, so it need not be exact to be refused.
        announced += std::min(entry.size, std::numeric_limits<std::uint64_t>::max() - announced);
        placements.push_back({std::move(entry), Filesystem::combine(folder, name)});
    }
    return {};
}

Extraction place(const NBMemoryMapFile& file, const Placement& placement)
{
    // A path without a file name stands for a folder: it is made, and no data is copied. For other
    // entries the parent folder is made first, so files need no folder entry ahead of them.
    const bool isFolder = Filesystem::filename(placement.path).empty();
    const std::wstring folder = isFolder ? placement.path : Filesystem::parentPath(placement.path);
    if (!Filesystem::createDirectory(folder, true)) {
        // Saved at once, because building the message below may change `errno`.
        const int error = errno;
        return Extraction::notPossible(withSystemReason(
            fmt::format("the folder for the entry {} cannot be made in the temporary folder", placement.entry.name),
            error));
    }
    return isFolder ? Extraction{} : copyZipEntry(file, placement.entry, placement.path);
}

} // namespace

Extraction Extraction::notPossibleForSystemReason(std::string problem)
{
    return notPossible(withSystemReason(std::move(problem), errno));
}

Extraction extractZip(const std::wstring& archive, const std::wstring& folder)
{
    NBMemoryMapFile file(archive);
    if (!file.createFileHandleOnlyRead())
        return Extraction::notPossibleForSystemReason("it cannot be opened");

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
