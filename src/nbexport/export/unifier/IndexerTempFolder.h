#pragma once

#include <nbexport/foundation/files/HeldFolder.h>

#include <array>
#include <climits>
#include <cstddef>
#include <string>

namespace Varnholt::Stratavox::Export {

/// A folder of this job's own in the folder "temp" beside a scan file, in which the indexer's inputs wait; other jobs
/// may use "temp" at the same time, and it may belong to the user (see `HeldFolder`). At the start, what ended jobs
/// left is removed: their folders that no job holds, and files with the indexer's extensions in "temp" itself, where
/// earlier releases put them. At the end, the files that this job named are removed by name, and its folder; what
/// cannot be removed is named in the log, with the system's reason. The end needs no memory. One thread at a time.
class IndexerTempFolder
{
public:
    /// Throws what a failed allocation throws, and then leaves no folder.
    explicit IndexerTempFolder(const std::wstring& scanPath);
    ~IndexerTempFolder();
    IndexerTempFolder(const IndexerTempFolder&) = delete;
    IndexerTempFolder& operator=(const IndexerTempFolder&) = delete;

    /// The path of the point file `number`, which is removed at the end.
    std::wstring pointFile(std::size_t number);
    /// The path of the segment file, which is removed at the end.
    std::wstring segmentFile();
    /// The system's reason why the folder could not be made, an `errno` value; 0 when it is there.
    int creationError() const { return m_folder.error(); }

private:
    using NativePath = std::array<char, PATH_MAX>;

    void sweep() const;
    void removeOwnFiles() const noexcept;
    /// False when the path would be too long for the system.
    bool spellPointFile(NativePath& path, std::size_t number) const noexcept;
    bool spellSegmentFile(NativePath& path) const noexcept;
    std::wstring named(bool spelt, const NativePath& path) const;

    /// Where the files are spelt: the job's folder, or "temp" when that could not be made, so that a failure names it.
    const char* home() const noexcept;

    std::wstring m_shared;
    std::string m_sharedNative;
    HeldFolder m_folder;
    std::size_t m_pointFiles = 0; ///< One more than the highest number named.
    bool m_hasSegmentFile = false;
};

} // namespace Varnholt::Stratavox::Export
