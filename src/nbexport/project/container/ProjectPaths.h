#pragma once

#include <nbexport/foundation/files/Filesystem.h>

#include <string>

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

/// By name, and whatever the case of the file's extension. Empty when the folder holds none.
inline std::wstring firstFileWithExtension(const std::wstring& folder, const std::wstring& lowercaseExtension)
{
    for (const std::wstring& path : Filesystem::list(folder)) {
        if (Filesystem::lowercaseExtension(path) == lowercaseExtension && Filesystem::isFile(path))
            return path;
    }
    return {};
}

} // namespace Varnholt::Stratavox::Project
