#pragma once

#include <cstddef>
#include <string>

namespace Varnholt::Stratavox::Export {

/// The folder "temp" beside a scan file, in which the indexer's inputs wait. It may belong to the user: only files
/// with the indexer's extensions are removed, at the start and at the end, and the folder only if it was made here.
class IndexerTempFolder
{
public:
    explicit IndexerTempFolder(const std::wstring& scanPath);
    ~IndexerTempFolder();
    IndexerTempFolder(const IndexerTempFolder&) = delete;
    IndexerTempFolder& operator=(const IndexerTempFolder&) = delete;

    std::wstring pointFile(std::size_t number) const;
    std::wstring segmentFile() const;
    /// The system's reason why the folder could not be made, an `errno` value; 0 when it is there.
    int creationError() const { return m_creationError; }

private:
    void sweep() const;

    std::wstring m_path;
    bool m_created;
    int m_creationError = 0;
};

} // namespace Varnholt::Stratavox::Export
