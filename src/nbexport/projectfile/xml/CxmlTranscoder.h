#pragma once

#include <cstdint>
#include <string_view>

namespace Varnholt::Stratavox {

/// Reads numbers from attribute text, whatever the locale. Leading white space is skipped, what follows the number is
/// ignored, and a text that starts with no number gives 0.
class CxmlTranscoder
{
public:
    virtual ~CxmlTranscoder() = default;

    /// Saturates at the limits of `int`.
    static int toInt(std::wstring_view text);
    /// Reads the whole unsigned range; a negative number gives the bits of `toInt`.
    static std::uint32_t toUnsigned(std::wstring_view text);
    /// Reads what `wcstod` reads in the classic locale, infinities and not-a-number included.
    static double toDouble(std::wstring_view text);
    /// Whether `toInt` is not 0, so the word "true" is false.
    static bool toBool(std::wstring_view text) { return toInt(text) != 0; }
};

} // namespace Varnholt::Stratavox
