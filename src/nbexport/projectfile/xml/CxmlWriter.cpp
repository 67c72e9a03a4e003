/*
 * Writes attributes as a blank, the name, an equals sign and the quoted value. Every type ends in
 * the same template; only strings are escaped first, since numbers contain nothing to escape.
 */
#include <nbexport/projectfile/xml/CxmlWriter.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace Varnholt::Stratavox {

namespace {

template <typename Value>
void writeAttribute(CxmlWriter& writer, const std::wstring& name, const Value& value)
{
    writer.stream() << L" " << name << L"=";
    writer.stream() << L"\"" << value << L"\"";
}

std::wstring escaped(std::wstring_view value)
{
    std::wstring result;
    result.reserve(value.size());
    for (; !value.empty(); value.remove_prefix(1)) {
        // The quote would end the value, so it is replaced. `>` may stand in an attribute value
        // and is kept. An ampersand that already begins `&amp;` is left as it is.
        if (value.front() == L'"')
            result += L"&quot;";
        else if (value.front() == L'<')
            result += L"&lt;";
        else if (value.front() == L'&' && !value.starts_with(L"&amp;"))
            result += L"&amp;";
        else
            result += value.front();
    }
    return result;
}

} // namespace

void writeStringAttribute(CxmlWriter& writer, const std::wstring& name, const std::wstring& value)
{
    writeAttribute(writer, name, escaped(value));
}

void writeIntAttribute(CxmlWriter& writer, const std::wstring& name, std::int32_t value)
{
    writeAttribute(writer, name, value);
}

void writeUnsignedAttribute(CxmlWriter& writer, const std::wstring& name, std::uint32_t value)
{
    writeAttribute(writer, name, value);
}

void writeBoolAttribute(CxmlWriter& writer, const std::wstring& name, bool value)
{
    writeAttribute(writer, name, value);
}

void writeDoubleAttribute(CxmlWriter& writer, const std::wstring& name, double value, int digits)
{
    if (digits != kAllDigits) {
        // `digits` is a factor, not a count: with 100, 1.237 becomes floor(124.2) / 100, which is
        // 1.24. Halves round upwards, and a factor of 0 leaves the value unrounded.
        writeAttribute(writer, name, digits > 0 ? std::floor(digits * value + 0.5) / digits : value);
        return;
    }
    // 17 significant digits are enough to read the same double back. The stream is shared, so its
    // former precision is restored below.
    const int previous = writer.stream().setPrecision(std::numeric_limits<double>::max_digits10);
    writeAttribute(writer, name, value);
    if (previous > 0)
        writer.stream().setPrecision(previous);
}

} // namespace Varnholt::Stratavox
