#include <host/FolderChanges.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

namespace Varnholt::Stratavox::Host {

FolderChanges::FolderChanges(std::wstring folder, std::vector<std::wstring> extensions)
    : m_folder(std::move(folder)),
      m_extensions(std::move(extensions)),
      m_folderName(wideToUtf8(m_folder)),
      m_seen(filesNow())
{}

std::vector<FolderChanges::Change> FolderChanges::takeNewFiles() noexcept
{
    // Memory that has run out may well be back at once; the last look after a job is the last chance to name a file.
    constexpr int kTries = 2;
    for (int tried = 1;; ++tried) {
        try {
            m_ranOutOfMemory = false;
            Seen now = filesNow();
            std::vector<Change> found = newFiles(now);
            // From here on nothing allocates: the times of the files seen before are updated in place, and those new
            // to this object move over with the nodes that the listing made.
            for (auto& [path, time] : m_seen) {
                if (const auto current = now.find(path); current != now.end())
                    time = current->second;
            }
            m_seen.merge(now);
            return found;
        } catch (const std::bad_alloc&) {
            m_ranOutOfMemory = true;
            if (tried == kTries)
                return {};
        }
    }
}

std::vector<FolderChanges::Change> FolderChanges::newFiles(const Seen& now) const
{
    std::vector<Change> found;
    for (const auto& [path, time] : now) {
        if (std::find(m_extensions.begin(), m_extensions.end(), Filesystem::lowercaseExtension(path)) ==
            m_extensions.end())
            continue;
        const auto seen = m_seen.find(path);
        if (seen == m_seen.end() || seen->second != time)
            found.push_back({path, Filesystem::toNative(path).native(), seen != m_seen.end()});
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
        if (reason == ENOMEM)
            throw std::bad_alloc();
        if (reason != ENOENT)
            m_missed = withSystemReason(m_folderName + ": cannot be listed", reason);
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
    constexpr const char* kWarning = "nbexport: warning: not every file written may be named: ";
    if (changes.m_ranOutOfMemory)
        std::cerr << kWarning << changes.m_folderName << ": cannot be listed: " << std::strerror(ENOMEM) << '\n';
    else if (!changes.m_missed.empty())
        std::cerr << kWarning << changes.m_missed << '\n';
}

} // namespace Varnholt::Stratavox::Host
