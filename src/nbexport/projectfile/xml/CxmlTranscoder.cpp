/*
 * Turns attribute text into numbers without the global locale. Each conversion takes off white
 * space and sign first, reads a magnitude, and puts the sign back last. Integers go through 64
 * bits and are then clamped; doubles are narrowed to ASCII for `from_chars`.
 */
#include <nbexport/projectfile/xml/CxmlTranscoder.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace Varnholt::Stratavox {

namespace {

/// Removes leading white space and a sign; true for a minus.
bool takeSign(std::wstring_view& text)
{
    while (!text.empty() && (text.front() == L' ' || (text.front() >= L'\t' && text.front() <= L'\r')))
        text.remove_prefix(1);
    const bool isNegative = text.starts_with(L'-');
    if (isNegative || text.starts_with(L'+'))
        text.remove_prefix(1);
    return isNegative;
}

std::int64_t readInteger(std::wstring_view text, std::int64_t highest)
{
    // Reading stops once the magnitude reaches this bound, so one more digit can never overflow 64
    // bits. "99999999999" stops at 9999999999, and `toInt` then clamps it to 2147483647.
    constexpr std::int64_t kBeyond32Bits = std::int64_t{1} << 32;
    const bool isNegative = takeSign(text);
    std::int64_t magnitude = 0;
    for (const wchar_t character : text) {
        if (character < L'0' || character > L'9' || magnitude >= kBeyond32Bits)
            break;
        magnitude = magnitude * 10 + (character - L'0');
    }
    // The lower limit is that of `int` for unsigned reads too: "-1" stays -1, and the cast in
    // `toUnsigned` makes it 4294967295.
    return std::clamp<std::int64_t>(isNegative ? -magnitude : magnitude, std::numeric_limits<int>::min(), highest);
}

/// `from_chars` does not tell an overflow from an underflow; a stream fails on the first only.
double readOutOfRange(std::string_view text)
{
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    double value = 0;
    return stream >> value ? value : std::numeric_limits<double>::infinity();
}

double readMagnitude(std::string_view text)
{
    const bool isHex = text.starts_with("0x") || text.starts_with("0X");
    // `from_chars` does not accept the "0x" prefix, so it is cut off here.
    const std::string_view digits = text.substr(isHex ? 2 : 0);
    // The sign is gone already, but `from_chars` would take another minus. This makes "--5" read
    // as 0.
    if (digits.starts_with('-'))
        return 0;
    double value = 0;
    const std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                                          isHex ? std::chars_format::hex : std::chars_format::general);
    return result.ec == std::errc::result_out_of_range ? readOutOfRange(text) : value;
}

} // namespace

int CxmlTranscoder::toInt(std::wstring_view text)
{
    return static_cast<int>(readInteger(text, std::numeric_limits<int>::max()));
}

std::uint32_t CxmlTranscoder::toUnsigned(std::wstring_view text)
{
    return static_cast<std::uint32_t>(readInteger(text, std::numeric_limits<std::uint32_t>::max()));
}

double CxmlTranscoder::toDouble(std::wstring_view text)
{
    const bool isNegative = takeSign(text);

    // Texts of up to 64 characters need no allocation; longer ones use the string.
    std::array<char, 64> shortText;
    std::string longText(text.size() > shortText.size() ? text.size() : 0, '\0');
    char* const narrow = longText.empty() ? shortText.data() : longText.data();
    // A character outside ASCII becomes '?', which ends the number as any other stray character
    // does.
    std::transform(text.begin(), text.end(), narrow,
                   [](wchar_t character) { return character < 0x80 ? static_cast<char>(character) : '?'; });

    const double magnitude = readMagnitude({narrow, text.size()});
    // Negating last also gives "-0" its negative zero.
    return isNegative ? -magnitude : magnitude;
}

} // namespace Varnholt::Stratavox
