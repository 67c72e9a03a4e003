#pragma once

#include <nbexport/engine/scan/ContainerEntry.h>
#include <nbexport/engine/scan/EncodedContainer.h>
#include <nbexport/engine/scan/OctreeFileHeader.h>
#include <nbexport/foundation/files/NBBufferedStream.h>
#include <nbexport/foundation/files/StagedFile.h>

#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// Writes a scan file container by container, under a new id. Until `finish` has succeeded, an earlier file at the
/// path stays as it is. A false result comes with a log line, and ends the writer's use.
class ScanFileWriter
{
public:
    /// The log line names `reportedPath` where it is given: the file the user knows, when `path` is a staging name
    /// of the caller's.
    ScanFileWriter(const std::wstring& path, const ScanDescription& description, const std::wstring& reportedPath = {});

    [[nodiscard]] bool append(const EncodedContainer& container);
    /// Writes the table and the header, and puts the file in its place. False also for a file that would not load.
    [[nodiscard]] bool finish();

private:
    /// Gives the offset at which the values start, or 0 when there are none.
    template <class T>
    std::uint64_t write(const std::vector<T>& values);
    /// Keeps the errno of the first stream call that failed.
    void noteFailure();
    bool fail(std::string_view problem) const;
    /// Fails with the reason of the first write that failed, or of the close.
    bool failToWrite() const;

    std::wstring m_path; ///< The one that messages name.
    StagedFile m_staged;
    IO::NBBufferedStream<std::ofstream> m_stream;
    std::uint64_t m_size = 0;
    int m_writeError = 0; ///< The errno of the first write that failed.
    OctreeFileHeader m_header;
    std::vector<ContainerEntry> m_table;
};

} // namespace Varnholt::Stratavox
