#include <host/FolderChanges.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

namespace Varnholt::Stratavox::Host {

FolderChanges::FolderChanges(std::wstring folder) : m_folder(std::move(folder)), m_seen(filesNow()) {}

std::vector<FolderChanges::Change> FolderChanges::takeNewFiles(const std::vector<std::wstring>& extensions)
{
    std::vector<Change> found;
    for (const auto& [path, time] : filesNow()) {
        if (std::find(extensions.begin(), extensions.end(), Filesystem::lowercaseExtension(path)) == extensions.end())
            continue;
        const auto [seen, isNew] = m_seen.try_emplace(path, time);
        if (isNew || seen->second != time)
            found.push_back({path, !isNew});
        seen->second = time;
    }
    return found;
}

FolderChanges::Seen FolderChanges::filesNow()
{
    m_missed.clear();
    const std::optional<std::vector<std::wstring>> listed = Filesystem::listed(m_folder);
    // A folder that is not there yet holds nothing new.
    if (!listed) {
        const int reason = errno;
        if (reason != ENOENT)
            m_missed = withSystemReason(wideToUtf8(m_folder) + ": cannot be listed", reason);
        return {};
    }
    Seen files;
    for (const std::wstring& path : *listed) {
        std::error_code error;
        const std::filesystem::path native = Filesystem::toNative(path);
        const bool isFile = std::filesystem::is_regular_file(native, error);
        const auto time = error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(native, error);
        // One that has gone meanwhile was not put in place.
        if (error && error != std::errc::no_such_file_or_directory && m_missed.empty())
            m_missed = wideToUtf8(path) + ": cannot be examined: " + error.message();
        else if (!error && isFile)
            files.emplace(path, time);
    }
    return files;
}

void warnIfMissed(const FolderChanges& changes)
{
    if (!changes.missed().empty())
        std::cerr << "nbexport: warning: not every file written may be named: " << changes.missed() << '\n';
}

} // namespace Varnholt::Stratavox::Host
