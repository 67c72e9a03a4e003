/*
 * Streams composed lines to disk behind a fixed-width header, totals their count, and on closing
 * returns to the start to overwrite the blank.
 */
#include <nbexport/export/PtsWriter.h>

#include <nbexport/export/PtsText.h>
#include <nbexport/foundation/text/SystemReason.h>

#include <fmt/core.h>

#include <cerrno>

namespace Varnholt::Stratavox::Export {

PtsWriter::PtsWriter(const std::wstring& path) : m_stream(path)
{
    if (check("create"))
        m_stream << PtsText::header(0);
}

bool PtsWriter::write(const PtsLines& lines)
{
    m_stream << lines.text();
    m_lineCount += lines.count();
    return check("write");
}

bool PtsWriter::close()
{
    m_stream.seekp(0);
    m_stream << PtsText::header(m_lineCount);
    // Closed before the check, so that a failure to write out buffered text is reported too.
    m_stream.close();
    return check("write");
}

bool PtsWriter::check(std::string_view action)
{
    if (m_stream.fail() && m_failure.empty()) {
        // Copied first, since formatting the message may change `errno`.
        const int error = errno;
        m_failure = withSystemReason(fmt::format("cannot {} the file", action), error);
    }
    return m_failure.empty();
}

} // namespace Varnholt::Stratavox::Export
