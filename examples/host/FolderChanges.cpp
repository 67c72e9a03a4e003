#include <host/FolderChanges.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>

namespace Varnholt::Stratavox::Host {

FolderChanges::FolderChanges(std::wstring folder) : m_folder(std::move(folder)), m_seen(filesNow()) {}

std::vector<std::wstring> FolderChanges::takeNewFiles(const std::wstring& extension)
{
    std::vector<std::wstring> found;
    for (const auto& [path, time] : filesNow()) {
        if (Filesystem::lowercaseExtension(path) != extension)
            continue;
        const auto [seen, isNew] = m_seen.try_emplace(path, time);
        if (isNew || seen->second != time)
            found.push_back(path);
        seen->second = time;
    }
    return found;
}

FolderChanges::Seen FolderChanges::filesNow() const
{
    Seen files;
    for (const std::wstring& path : Filesystem::list(m_folder)) {
        std::error_code error;
        const auto time = std::filesystem::last_write_time(Filesystem::toNative(path), error);
        if (!error && Filesystem::isFile(path))
            files.emplace(path, time);
    }
    return files;
}

} // namespace Varnholt::Stratavox::Host
