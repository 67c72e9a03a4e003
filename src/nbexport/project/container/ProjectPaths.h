#pragma once

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

/// Where the files of a project lie.
namespace Varnholt::Stratavox::Project {

inline bool isProjectPath(const std::wstring& path)
{
    return Filesystem::lowercaseExtension(path) == L".nbp";
}

/// "site/Hall Support" for "site/Hall.nbp": the place of the project's own scans and of its backups.
inline std::wstring supportFolderOf(const std::wstring& projectPath)
{
    return Filesystem::combine(Filesystem::parentPath(projectPath), Filesystem::basename(projectPath) + L" Support");
}

/// `suffix` after the project file's name, in its support folder: "site/Hall Support/Hall.nbp.bk1" for ".bk1".
inline std::wstring supportFileOf(const std::wstring& projectPath, const std::wstring& suffix)
{
    return Filesystem::combine(supportFolderOf(projectPath), Filesystem::filename(projectPath) + suffix);
}

/// By name, and whatever the case of the file's extension. Empty when the folder holds none; none when the folder
/// cannot be listed or a name with the extension cannot be examined, with the system's reason in `errno`.
inline std::optional<std::wstring> firstFileWithExtension(const std::wstring& folder,
                                                          const std::wstring& lowercaseExtension)
{
    const std::optional<std::vector<std::wstring>> paths = Filesystem::listed(folder);
    if (!paths)
        return std::nullopt;
    for (const std::wstring& path : *paths) {
        if (Filesystem::lowercaseExtension(path) != lowercaseExtension)
            continue;
        const Filesystem::Presence found = Filesystem::presence(path);
        if (found.isFile)
            return path;
        if (found.unknown()) {
            errno = found.error;
            return std::nullopt;
        }
    }
    return std::wstring();
}

} // namespace Varnholt::Stratavox::Project
