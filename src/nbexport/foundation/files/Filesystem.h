#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// A host's own way to reach files, for paths that the file system does not know.
class INBFileProtocol
{
public:
    virtual ~INBFileProtocol() = default;

    virtual bool handlesPath(const wchar_t* path) const = 0;
};

/// Files and folders by wide path. Failure is a false or empty result, never an exception.
namespace Filesystem {

// Parts of a path, shown for "site/Hall.NBS". These do not touch the disk.

std::wstring parentPath(const std::wstring& path);         ///< "site"; empty for a bare name.
std::wstring filename(const std::wstring& path);           ///< "Hall.NBS"
std::wstring basename(const std::wstring& path);           ///< "Hall"
std::wstring extension(const std::wstring& path);          ///< ".NBS"
std::wstring lowercaseExtension(const std::wstring& path); ///< ".nbs"
std::wstring replaceExtension(const std::wstring& path, const std::wstring& newExtension);
/// `name` inside `folder`. With an empty folder, or an absolute name, that is the name itself.
std::wstring combine(const std::wstring& folder, const std::wstring& name);
/// A path as project files store it, with the native separator for each backslash.
std::wstring nativePathFromWindowsPath(const std::wstring& path);

// Absolute and relative paths. An empty `base` is the working folder, and the file need not exist.

/// `path` made absolute against `base`. Dots and links among its folders are resolved; the file keeps its name.
std::wstring canonical(const std::wstring& path, const std::wstring& base = {});
/// The file that `path` leads to through any links; `path` itself when nothing is there.
std::wstring behindLinks(const std::wstring& path);
/// The way from the folder `base` to `path`.
std::wstring makeRelative(const std::wstring& base, const std::wstring& path);

// Asking.

/// False also when the path cannot be examined: `presence` (Presence.h) tells that from missing.
bool exists(const std::wstring& path);
bool isFile(const std::wstring& path);
bool isDirectory(const std::wstring& path);
/// Whether both paths lead to one existing file, however they are spelt or linked.
bool isSameFile(const std::wstring& first, const std::wstring& second);
std::optional<std::uint64_t> fileSize(const std::wstring& path);
/// The bytes that this user may still write on the file system that holds `path`.
std::optional<std::uint64_t> freeSpace(const std::wstring& path);
/// The paths of the files and folders in a folder, sorted; and with `recursive` those in the folders inside it, behind
/// no link. None when the folder cannot be listed whole, with the system's reason in `errno`: it is missing, may not
/// be read, cannot be read, or memory runs out.
std::optional<std::vector<std::wstring>> listed(const std::wstring& folder, bool recursive = false);
/// The same, but empty when the folder cannot be listed: only for a look whose failure changes nothing, as a listing
/// shown to a user. What removes or decides by a listing takes `listed`, since a failure would pass for a folder with
/// nothing in it.
std::vector<std::wstring> listOrEmpty(const std::wstring& folder, bool recursive = false);
/// Finds the first of the folders that holds a file of this name.
bool findInSearchPaths(std::wstring& found, const std::wstring& name, const std::vector<std::wstring>& searchPaths);
/// Finds the file at `path` itself, or else one of its name in the search paths.
bool findFirstExisting(std::wstring& found, const std::wstring& path, const std::vector<std::wstring>& searchPaths);

// Changing.

/// True when the folder is there afterwards. With `recursive`, missing parents are created too. False with the
/// system's reason in `errno`: the creation's, or else the look's afterwards (ENOTDIR when something else is there).
bool createDirectory(const std::wstring& path, bool recursive = false);
/// Creates a new folder in the system's temporary folder that only this user can enter. `name` starts its name.
/// `native` is its path in the system's own form, for removing it without allocating (NativeRemoval.h). Both are
/// made before the folder, so that a failure leaves none behind. False with the system's reason in `errno`.
bool createTempDirectory(std::wstring& created, std::string& native, const std::wstring& name);
bool copyFile(const std::wstring& from, const std::wstring& to, bool overwrite = false);
/// Moves a file within its file system, replacing `to` in one step. False with the system's reason in `errno`.
bool rename(const std::wstring& from, const std::wstring& to);
/// Lets the owner write the file, or makes it read-only.
bool setWritePermissions(const std::wstring& path, bool readOnly);
/// Removes a file or an empty folder. True when nothing is there afterwards.
bool remove(const std::wstring& path);
/// Removes a file that the caller made. When the system refuses, the log names it with the system's reason, as
/// `removeOwnNative` (NativeRemoval.h) does. Allocates nothing. True when nothing is there afterwards.
bool removeOwn(const std::wstring& path);
/// Removes a folder with all it holds. True when nothing is there afterwards.
bool removeAll(const std::wstring& path);

/// The protocol that the host installed, or null. The host keeps it alive.
INBFileProtocol* externalFileProtocol();
void setExternalFileProtocol(INBFileProtocol* protocol);

} // namespace Filesystem
} // namespace Varnholt::Stratavox
