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

    /// The files with this extension, compared lower-cased, that have been put in place since the last call, by name.
    std::vector<std::wstring> takeNewFiles(const std::wstring& extension);

private:
    using Seen = std::map<std::wstring, std::filesystem::file_time_type>;
    Seen filesNow() const;

    std::wstring m_folder;
    Seen m_seen;
};

} // namespace Varnholt::Stratavox::Host
