/*
 * Formats points as text lines in one growing buffer. `reset` sets the layout, decimals and line
 * bound that `add` relies on, so it must come first; it starts the text over but keeps the
 * buffer's storage.
 */
#include <nbexport/export/PtsLines.h>

#include <nbexport/export/PtsText.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace Varnholt::Stratavox::Export {
namespace {

constexpr std::size_t kBufferGrowth = 65'536;
// Three for the position, one for intensity, three for colour and three for the normal.
constexpr std::size_t kMostFields = 10;

/// A byte's digits and the space after them.
struct ByteField
{
    std::array<char, 4> text{' ', ' ', ' ', ' '};
    std::uint32_t length = 0;
};

constexpr std::array<ByteField, 256> kByteFields = [] {
    std::array<ByteField, 256> fields{};
    for (unsigned value = 0; value < fields.size(); ++value) {
        const unsigned digits = 1 + (value >= 10 ? 1 : 0) + (value >= 100 ? 1 : 0);
        // Fills in the digits from last to first: 207 writes 7, 0, 2 and gets a length of 4.
        for (unsigned place = digits, rest = value; place-- > 0; rest /= 10)
            fields[value].text[place] = static_cast<char>('0' + rest % 10);
        fields[value].length = digits + 1;
    }
    return fields;
}();

char* writeByte(char* out, unsigned char value)
{
    const ByteField& field = kByteFields[value];
    // Copies four bytes whatever the length. Spare spaces after a short number are overwritten by
    // what follows, as `out` moves on by the length only.
    std::memcpy(out, field.text.data(), field.text.size());
    return out + field.length;
}

} // namespace

void PtsLines::reset(const PtsLayout& layout)
{
    m_layout = layout;
    m_decimals = PtsText::decimalsForUnitScale(layout.unitScale);
    m_longestLine = kMostFields * (PtsText::numberRoom(m_decimals) + 1);
    m_length = 0;
    m_count = 0;
}

void PtsLines::add(const NBVector3d& position, const NBVector4ub& rgba, const NBVector3d& normal)
{
    if (m_buffer.size() - m_length < m_longestLine)
        m_buffer.resize(m_length + m_longestLine + kBufferGrowth);

    // Taken after the resize, which may move the buffer. The unit scale applies to the position;
    // the normal is written as given.
    char* out = writeVector(&m_buffer[m_length], position * m_layout.unitScale);
    if (m_layout.intensity)
        out = writeByte(out, rgba.w);
    if (m_layout.color)
        out = writeByte(writeByte(writeByte(out, rgba.x), rgba.y), rgba.z);
    if (m_layout.normals)
        out = writeVector(out, normal);

    // Every field ends in a space; the last one gives way to the line's end.
    out[-1] = '\r';
    *out++ = '\n';
    m_length = static_cast<std::size_t>(out - m_buffer.data());
    ++m_count;
}

char* PtsLines::writeVector(char* out, const NBVector3d& vector) const
{
    for (const double component : {vector.x, vector.y, vector.z}) {
        out = PtsText::writeNumber(out, component, m_decimals);
        *out++ = ' ';
    }
    return out;
}

} // namespace Varnholt::Stratavox::Export
