#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// What the lines of a PTS file hold besides x, y and z, and in which unit.
struct PtsLayout
{
    bool intensity = false;
    bool color = false;
    bool normals = false;
    double unitScale = 1.0; ///< How many of the file's unit make one metre.
};

/// A run of point lines, composed in memory so that several threads can each compose one.
class PtsLines
{
public:
    /// Drops the lines, keeps their storage, and sets the layout of those to come.
    void reset(const PtsLayout& layout);

    /// `position` is in metres, and the fourth byte of `rgba` is the intensity.
    void add(const NBVector3d& position, const NBVector4ub& rgba, const NBVector3d& normal);

    std::string_view text() const { return {m_buffer.data(), m_length}; }
    std::size_t count() const { return m_count; }

private:
    char* writeVector(char* out, const NBVector3d& vector) const;

    PtsLayout m_layout;
    int m_decimals = 0;
    std::size_t m_longestLine = 0;
    std::vector<char> m_buffer;
    std::size_t m_length = 0;
    std::size_t m_count = 0;
};

} // namespace Varnholt::Stratavox::Export
