#include <nbexport/foundation/files/Filesystem.h>

#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/NativeRemoval.h>
#include <nbexport/foundation/files/SafeFileName.h>
#include <nbexport/foundation/text/Utf8.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>

namespace Varnholt::Stratavox::Filesystem {
namespace {

namespace fs = std::filesystem;

std::atomic<INBFileProtocol*> installedProtocol{nullptr};

fs::path resolvedFolder(const fs::path& folder)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(folder.empty() ? "." : folder, error);
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

/// A linked file is not followed: its name, and the files beside it, are the ones the user means.
fs::path resolvedFile(const fs::path& path)
{
    return (resolvedFolder(path.parent_path()) / path.filename()).lexically_normal();
}

/// Whether a folder's entry is a folder itself, and no link to one.
int isFolder(const dirent& entry, const fs::path& path, bool& folder)
{
    if (entry.d_type != DT_UNKNOWN) {
        folder = entry.d_type == DT_DIR;
        return 0;
    }
    struct stat status
    {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno;
    folder = S_ISDIR(status.st_mode);
    return 0;
}

/// Adds the paths in `folder` to `entries`, and with `recursive` those in the folders inside it, behind no link.
/// Returns the system's error code, 0 when all could be read. With the system's own calls: the standard library's
/// folder iterators end the process when they cannot allocate, in the forms that throw as in those that do not.
int addEntries(const fs::path& folder, bool recursive, std::vector<std::wstring>& entries)
{
    std::vector<fs::path> folders;
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), &::closedir);
        if (!directory)
            return errno;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(directory.get());
            if (entry == nullptr) {
                if (errno != 0)
                    return errno;
                break;
            }
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            fs::path path = folder / name;
            bool isSubfolder = false;
            if (recursive) {
                if (const int error = isFolder(*entry, path, isSubfolder); error != 0)
                    return error;
            }
            entries.push_back(fromNative(path));
            if (isSubfolder)
                folders.push_back(std::move(path));
        }
    }
    // One folder open at a time, however deep they go.
    for (const fs::path& subfolder : folders) {
        if (const int error = addEntries(subfolder, true, entries); error != 0)
            return error;
    }
    return 0;
}

/// Calls `act` with the system's form of `path`, made without allocating. False when it does not fit, as the system
/// would refuse so long a path anyway.
template <class Act>
bool byNativePath(const std::wstring& path, Act act) noexcept
{
    std::array<char, PATH_MAX> native{};
    return wideToBytes(path, native) && act(native.data());
}

} // namespace

std::wstring parentPath(const std::wstring& path)
{
    return fromNative(toNative(path).parent_path());
}

std::wstring filename(const std::wstring& path)
{
    return fromNative(toNative(path).filename());
}

std::wstring basename(const std::wstring& path)
{
    return fromNative(toNative(path).stem());
}

std::wstring extension(const std::wstring& path)
{
    return fromNative(toNative(path).extension());
}

std::wstring lowercaseExtension(const std::wstring& path)
{
    // Not towlower: in a Turkish locale it would make ".TIF" something else than ".tif".
    std::wstring result = extension(path);
    for (wchar_t& character : result) {
        if (character >= L'A' && character <= L'Z')
            character += L'a' - L'A';
    }
    return result;
}

std::wstring replaceExtension(const std::wstring& path, const std::wstring& newExtension)
{
    return fromNative(toNative(path).replace_extension(toNative(newExtension)));
}

std::wstring combine(const std::wstring& folder, const std::wstring& name)
{
    return fromNative(toNative(folder) / toNative(name));
}

std::wstring nativePathFromWindowsPath(const std::wstring& path)
{
    std::wstring result = path;
    std::replace(result.begin(), result.end(), L'\\', static_cast<wchar_t>(fs::path::preferred_separator));
    return result;
}

std::wstring canonical(const std::wstring& path, const std::wstring& base)
{
    return fromNative(resolvedFile(toNative(base) / toNative(path)));
}

std::wstring behindLinks(const std::wstring& path)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(toNative(path), error);
    return error ? path : fromNative(resolved);
}

std::wstring makeRelative(const std::wstring& base, const std::wstring& path)
{
    return fromNative(resolvedFile(toNative(path)).lexically_proximate(resolvedFolder(toNative(base))));
}

bool exists(const std::wstring& path)
{
    std::error_code error;
    return fs::exists(toNative(path), error);
}

bool isFile(const std::wstring& path)
{
    std::error_code error;
    return fs::is_regular_file(toNative(path), error);
}

bool isDirectory(const std::wstring& path)
{
    std::error_code error;
    return fs::is_directory(toNative(path), error);
}

bool isSameFile(const std::wstring& first, const std::wstring& second)
{
    std::error_code error;
    return fs::equivalent(toNative(first), toNative(second), error);
}

std::optional<std::uint64_t> fileSize(const std::wstring& path)
{
    std::error_code error;
    const std::uint64_t size = fs::file_size(toNative(path), error);
    return error ? std::nullopt : std::optional(size);
}

std::optional<std::uint64_t> freeSpace(const std::wstring& path)
{
    std::error_code error;
    const fs::space_info space = fs::space(toNative(path), error);
    return error ? std::nullopt : std::optional<std::uint64_t>(space.available);
}

std::optional<std::vector<std::wstring>> listed(const std::wstring& folder, bool recursive)
{
    try {
        std::vector<std::wstring> entries;
        if (const int error = addEntries(toNative(folder), recursive, entries); error != 0) {
            errno = error;
            return std::nullopt;
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
    }
    return std::nullopt;
}

std::vector<std::wstring> listOrEmpty(const std::wstring& folder, bool recursive)
{
    return listed(folder, recursive).value_or(std::vector<std::wstring>());
}

bool findInSearchPaths(std::wstring& found, const std::wstring& name, const std::vector<std::wstring>& searchPaths)
{
    for (const std::wstring& folder : searchPaths) {
        if (std::wstring candidate = combine(folder, name); isFile(candidate)) {
            found = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool findFirstExisting(std::wstring& found, const std::wstring& path, const std::vector<std::wstring>& searchPaths)
{
    if (!isFile(path))
        return findInSearchPaths(found, filename(path), searchPaths);
    found = path;
    return true;
}

bool createDirectory(const std::wstring& path, bool recursive)
{
    std::error_code error;
    if (recursive)
        fs::create_directories(toNative(path), error);
    else
        fs::create_directory(toNative(path), error);
    // The look afterwards answers for a folder that another made meanwhile; but the creation's reason is the first.
    const int created = error.value();
    std::error_code looked;
    if (fs::is_directory(toNative(path), looked))
        return true;
    errno = created != 0 ? created : looked ? looked.value() : ENOTDIR;
    return false;
}

bool createTempDirectory(std::wstring& created, std::string& native, const std::wstring& name)
{
    constexpr std::wstring_view kUnique = L"XXXXXX";
    std::error_code error;
    const fs::path parent = fs::temp_directory_path(error);
    if (error) {
        errno = error.value();
        return false;
    }

    // One level only: a shared folder in between could belong to another user.
    std::string pattern = parent / toNative(safeFileName(name, L"temp") + L"-" + std::wstring(kUnique));
    std::wstring wide = fromNative(pattern);
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    // The system has put ASCII letters and digits in place of the pattern's end.
    std::copy(pattern.end() - std::ssize(kUnique), pattern.end(), wide.end() - std::ssize(kUnique));
    created = std::move(wide);
    native = std::move(pattern);
    return true;
}

bool copyFile(const std::wstring& from, const std::wstring& to, bool overwrite)
{
    std::error_code error;
    const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    return fs::copy_file(toNative(from), toNative(to), options, error);
}

bool rename(const std::wstring& from, const std::wstring& to)
{
    std::error_code error;
    fs::rename(toNative(from), toNative(to), error);
    if (error)
        errno = error.value();
    return !error;
}

bool setWritePermissions(const std::wstring& path, bool readOnly)
{
    constexpr auto kAnyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::error_code error;
    if (readOnly)
        fs::permissions(toNative(path), kAnyWrite, fs::perm_options::remove, error);
    else
        fs::permissions(toNative(path), fs::perms::owner_write, fs::perm_options::add, error);
    return !error;
}

bool remove(const std::wstring& path)
{
    return byNativePath(path, removeNative);
}

bool removeOwn(const std::wstring& path)
{
    return byNativePath(path, removeOwnNative);
}

bool removeAll(const std::wstring& path)
{
    // Not `remove_all`, which needs memory, and a descriptor even for an empty folder.
    return byNativePath(path, removeTreeNative);
}

INBFileProtocol* externalFileProtocol()
{
    return installedProtocol;
}

void setExternalFileProtocol(INBFileProtocol* protocol)
{
    installedProtocol = protocol;
}

} // namespace Varnholt::Stratavox::Filesystem
