#include <nbexport/project/container/ZipExtraction.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/OutputFile.h>
#include <nbexport/foundation/text/Utf8.h>

#include <unzip.h>

#include <algorithm>
#include <array>
#include <memory>

namespace Varnholt::Stratavox::Project {
namespace {

constexpr std::size_t kMaxNameLength = 1040;
constexpr unsigned kChunkSize = 16384;
constexpr std::uint64_t kEmptyArchiveSize = 22;

/// minizip cannot tell an archive without entries from a file that is no archive.
bool isEmptyArchive(const std::wstring& path)
{
    NBMemoryMapFile file(path);
    std::string signature(4, '\0');
    return file.createFileHandleOnlyRead() && file.getFileSize() == kEmptyArchiveSize &&
           file.readFile(signature.data(), signature.size()) && signature == "PK\x05\x06";
}

bool leavesFolder(const std::wstring& name)
{
    const bool hasDriveLetter = name.size() > 1 && name[1] == L':';
    const std::filesystem::path path = Filesystem::toNative(name);
    return hasDriveLetter || path.has_root_path() || std::find(path.begin(), path.end(), "..") != path.end();
}

Extraction failureOf(int minizipError)
{
    const bool outOfMemory = minizipError == UNZ_INTERNALERROR || minizipError == Z_MEM_ERROR;
    return outOfMemory ? Extraction::NotPossible : Extraction::Damaged;
}

/// After a failure the entry stays open; closing the archive closes it.
Extraction extractFile(unzFile zip, std::uint64_t size, const std::wstring& path)
{
    if (const int error = unzOpenCurrentFile(zip); error != UNZ_OK)
        return failureOf(error);
    OutputFile file(path);
    if (file.get() == nullptr)
        return Extraction::NotPossible;

    std::array<char, kChunkSize> chunk{};
    std::uint64_t written = 0;
    while (const int count = unzReadCurrentFile(zip, chunk.data(), kChunkSize)) {
        if (count < 0)
            return failureOf(count);
        if (std::fwrite(chunk.data(), static_cast<std::size_t>(count), 1, file.get()) != 1)
            return Extraction::NotPossible;
        written += static_cast<std::uint64_t>(count);
    }
    // minizip compares the checksum only when the entry was as long as announced.
    if (unzCloseCurrentFile(zip) != UNZ_OK || written != size)
        return Extraction::Damaged;
    return file.close() ? Extraction::Complete : Extraction::NotPossible;
}

Extraction extractCurrentEntry(unzFile zip, const std::wstring& folder)
{
    unz_file_info64 info{};
    std::array<char, kMaxNameLength + 1> storedName{};
    if (unzGetCurrentFileInfo64(zip, &info, storedName.data(), kMaxNameLength, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Extraction::Damaged;

    const std::wstring name = Filesystem::nativePathFromWindowsPath(utf8ToWide(storedName.data()));
    if (info.size_filename > kMaxNameLength || leavesFolder(name))
        return Extraction::Complete;
    const std::wstring path = Filesystem::combine(folder, name);
    if (Filesystem::filename(name).empty())
        return Filesystem::createDirectory(path) ? Extraction::Complete : Extraction::NotPossible;
    return extractFile(zip, info.uncompressed_size, path);
}

} // namespace

Extraction extractZip(const std::wstring& archive, const std::wstring& folder)
{
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(Filesystem::toNative(archive).c_str()), unzClose);
    unz_global_info64 info{};
    if (!zip || unzGetGlobalInfo64(zip.get(), &info) != UNZ_OK)
        return isEmptyArchive(archive) ? Extraction::Complete : Extraction::Damaged;

    for (std::uint64_t entry = 0; entry < info.number_entry; ++entry) {
        if (entry > 0 && unzGoToNextFile(zip.get()) != UNZ_OK)
            return Extraction::Damaged;
        if (const Extraction result = extractCurrentEntry(zip.get(), folder); result != Extraction::Complete)
            return result;
    }
    return Extraction::Complete;
}

} // namespace Varnholt::Stratavox::Project
