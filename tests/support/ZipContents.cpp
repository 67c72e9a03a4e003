#include <support/ZipContents.h>

#include <nbexport/foundation/files/NativePath.h>

#include <minizip/unzip.h>

#include <memory>

namespace Varnholt::Stratavox::Testing {
namespace {

struct CloseArchive
{
    void operator()(void* archive) const { unzClose(archive); }
};

std::optional<std::string> readCurrent(unzFile archive, std::uint64_t size)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return std::nullopt;
    std::string bytes(size, '\0');
    const int read = size == 0 ? 0 : unzReadCurrentFile(archive, bytes.data(), static_cast<unsigned>(size));
    char beyond = 0;
    const bool atEnd = unzReadCurrentFile(archive, &beyond, 1) == 0;
    // The checksum is compared when the entry is closed.
    const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
    if (read < 0 || static_cast<std::uint64_t>(read) != size || !atEnd || !closed)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<ZipContents> readZipContents(const std::wstring& path)
{
    const std::unique_ptr<void, CloseArchive> archive(unzOpen64(Filesystem::toNative(path).c_str()));
    if (!archive)
        return std::nullopt;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK)
        return std::nullopt;
    ZipContents contents;
    std::string name(0xFFFF, '\0');
    // minizip reads a first record even where an empty directory holds none.
    for (int at = global.number_entry == 0 ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(archive.get());
         at != UNZ_END_OF_LIST_OF_FILE; at = unzGoToNextFile(archive.get())) {
        if (contents.size() == global.number_entry)
            return std::nullopt;
        unz_file_info64 info{};
        if (at != UNZ_OK ||
            unzGetCurrentFileInfo64(archive.get(), &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        std::optional<std::string> bytes = readCurrent(archive.get(), info.uncompressed_size);
        if (!bytes)
            return std::nullopt;
        // A name of its own length: an archive of many entries would otherwise hold 64 KiB for each.
        contents.emplace_back(name.substr(0, info.size_filename), std::move(*bytes));
    }
    return contents;
}

} // namespace Varnholt::Stratavox::Testing
