#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace Varnholt::Stratavox::Project {

/// Passes text on to a stream, piece by piece, with every " -- " as " ; ", scanning left to right and never looking
/// at what it put in. The result does not depend on where the pieces are cut.
class DashReplacingWriter
{
public:
    explicit DashReplacingWriter(std::ostream& output) : m_output(output) {}

    void write(const char* text, std::size_t size);
    /// Writes what is held back and flushes; true when every byte has reached the stream.
    bool finish();

private:
    static constexpr std::string_view kSearch = " -- ";
    static constexpr std::string_view kReplacement = " ; ";

    std::ostream& m_output;
    /// The few bytes at the end of the last piece that may start a match.
    std::string m_unscanned;
};

} // namespace Varnholt::Stratavox::Project
