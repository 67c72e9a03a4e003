#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <string>

namespace Varnholt::Stratavox::Export {

/// The folder "temp" beside a scan file, in which the indexer's inputs wait. It may belong to the user: at the start,
/// only files with the indexer's extensions are removed, what an earlier run may have left. At the end, the files that
/// this one named are removed by name, and the folder if it was made here; what cannot be removed is named in the log,
/// with the system's reason. The end needs no memory. One thread at a time.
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
    int creationError() const { return m_creationError; }

private:
    using NativePath = std::array<char, PATH_MAX>;

    void sweep() const;
    void removeOwnFiles() const noexcept;
    /// False when the path would be too long for the system.
    bool spellPointFile(NativePath& path, std::size_t number) const noexcept;
    bool spellSegmentFile(NativePath& path) const noexcept;
    std::wstring named(bool spelt, const NativePath& path) const;

    std::wstring m_path;
    std::string m_native; ///< The system's form of `m_path`, made beforehand for the end.
    bool m_created = false;
    std::size_t m_pointFiles = 0; ///< One more than the highest number named.
    bool m_hasSegmentFile = false;
    int m_creationError = 0;
};

} // namespace Varnholt::Stratavox::Export
