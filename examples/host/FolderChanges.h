#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Host {

/// Tells which files of a folder a job has put in place: those that appear, or are replaced, after this object was
/// made, with one of the `extensions`, compared lower-cased. A job writes a file under another name and renames it once
/// it is complete, so each is complete when found.
class FolderChanges
{
public:
    FolderChanges(std::wstring folder, std::vector<std::wstring> extensions);

    struct Change
    {
        std::wstring path;
        std::string name;      ///< The path as it is printed, made before the file counts as found.
        bool replaced = false; ///< Whether it has taken the place of a file that was there before.
    };

    /// The files that have been put in place since the last call, by name. Each is handed out once: it counts as found
    /// only once all that is returned has been made, so a look that runs out of memory hands out nothing and loses
    /// nothing, and the next one finds what it missed. Such a look is tried once more at once, and if that fails too,
    /// `warnIfMissed` tells it. Throws nothing.
    std::vector<Change> takeNewFiles() noexcept;

private:
    friend void warnIfMissed(const FolderChanges& changes);

    using Seen = std::map<std::wstring, std::filesystem::file_time_type>;
    /// Throws `std::bad_alloc` when memory runs out, also in the listing.
    Seen filesNow();
    std::vector<Change> newFiles(const Seen& now) const;

    std::wstring m_folder;
    std::vector<std::wstring> m_extensions;
    /// Why the last look may have missed a file; empty when it saw them all.
    std::string m_missed;
    /// Whether the last look ran out of memory, which needs no words of its own.
    bool m_ranOutOfMemory = false;
    /// The folder as printed, for that warning.
    std::string m_folderName;
    Seen m_seen;
};

/// Says, as a warning, that the files named may not be all that the job has written, and why, if the last look missed
/// one: the folder, or one of its files, could not be examined, or memory ran out. Throws nothing.
void warnIfMissed(const FolderChanges& changes);

} // namespace Varnholt::Stratavox::Host
