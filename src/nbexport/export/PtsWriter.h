#pragma once

#include <nbexport/export/PtsLines.h>
#include <nbexport/foundation/files/NBBufferedStream.h>

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox::Export {

/// Writes a PTS file: a line with the number of points, then one line per point.
///
/// After a failure every operation answers false, and `getFailure` says why. For one thread at a time.
class PtsWriter
{
public:
    /// Creates the file, with the count left blank.
    explicit PtsWriter(const std::wstring& path);

    bool write(const PtsLines& lines);

    /// Fills in the count and completes the file.
    [[nodiscard]] bool close();

    /// Empty while all has gone well.
    const std::string& getFailure() const { return m_failure; }

private:
    bool check(std::string_view action);

    IO::NBBufferedStream<std::ofstream> m_stream;
    std::uint64_t m_lineCount = 0;
    std::string m_failure;
};

} // namespace Varnholt::Stratavox::Export
