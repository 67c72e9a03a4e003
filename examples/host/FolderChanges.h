#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Host {

/// Tells which files of a folder a job has put in place: those that appear, or are replaced, after this object was
/// made. A job writes a file under another name and renames it once it is complete, so each is complete when found.
class FolderChanges
{
public:
    explicit FolderChanges(std::wstring folder);

    struct Change
    {
        std::wstring path;
        bool replaced = false; ///< Whether it has taken the place of a file that was there before.
    };

    /// The files with one of these extensions, compared lower-cased, that have been put in place since the last call,
    /// by name.
    std::vector<Change> takeNewFiles(const std::vector<std::wstring>& extensions);
    /// Why the last look may have missed a file: the folder, or one of its files, could not be examined. Empty when
    /// it saw them all.
    const std::string& missed() const { return m_missed; }

private:
    using Seen = std::map<std::wstring, std::filesystem::file_time_type>;
    Seen filesNow();

    std::wstring m_folder;
    std::string m_missed;
    Seen m_seen;
};

/// Says, as a warning, that the files named may not be all that the job has written, and why, if the last look missed
/// one.
void warnIfMissed(const FolderChanges& changes);

} // namespace Varnholt::Stratavox::Host
