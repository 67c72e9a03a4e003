#include <nbexport/foundation/text/Utf8.h>

#include <boost/nowide/utf/utf.hpp>

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace Varnholt::Stratavox {
namespace {

namespace utf = boost::nowide::utf;

static_assert(sizeof(wchar_t) == 4, "a wide character holds any code point, also a lone surrogate");

constexpr utf::code_point kReplacementCharacter = 0xFFFD;
/// The code points of the bytes 0x80 to 0xFF that are no UTF-8: low surrogates, which no valid UTF-8 decodes to.
/// An ASCII byte always decodes, so U+DC00 to U+DC7F stay unused.
constexpr utf::code_point kUndecodedBytes = 0xDC00;
constexpr utf::code_point kFirstUndecodedByte = kUndecodedBytes + 0x80;
constexpr utf::code_point kLastUndecodedByte = kUndecodedBytes + 0xFF;

/// What becomes of what does not convert: U+FFFD for text; for the name of a file, its own bytes.
enum class Undecodable
{
    Replaced,
    Kept,
};

constexpr bool isUndecodedByte(utf::code_point character)
{
    return character >= kFirstUndecodedByte && character <= kLastUndecodedByte;
}

/// Calls `put` with each character of `text` up to the first NUL.
template <Undecodable kMode, class From, class Put>
void decode(std::basic_string_view<From> text, Put put)
{
    text = text.substr(0, text.find(From{}));
    for (auto position = text.begin(); position != text.end();) {
        const auto first = position;
        if constexpr (kMode == Undecodable::Kept && std::is_same_v<From, wchar_t>) {
            if (isUndecodedByte(static_cast<utf::code_point>(*position))) {
                put(static_cast<utf::code_point>(*position++));
                continue;
            }
        }
        utf::code_point character = utf::utf_traits<From>::decode(position, text.end());
        if (character == utf::illegal || character == utf::incomplete) {
            // The decoder has also consumed the unit that gave the error away, which may be a good character.
            position = first + 1;
            if constexpr (kMode == Undecodable::Kept && std::is_same_v<From, char>)
                character = kUndecodedBytes + static_cast<unsigned char>(*first);
            else
                character = kReplacementCharacter;
        }
        put(character);
    }
}

/// Writes one character as `To` units; a kept byte as itself. Returns the end of what it wrote.
template <Undecodable kMode, class To, class Out>
Out encode(utf::code_point character, Out out)
{
    if constexpr (kMode == Undecodable::Kept && std::is_same_v<To, char>) {
        if (isUndecodedByte(character)) {
            *out++ = static_cast<char>(character - kUndecodedBytes);
            return out;
        }
    }
    return utf::utf_traits<To>::encode(character, out);
}

template <Undecodable kMode, class To, class From>
std::basic_string<To> transcode(std::basic_string_view<From> text)
{
    std::basic_string<To> result;
    result.reserve(text.size());
    decode<kMode>(text, [&](utf::code_point character) { encode<kMode, To>(character, std::back_inserter(result)); });
    return result;
}

template <Undecodable kMode>
bool encodeInto(std::wstring_view text, std::span<char> target) noexcept
{
    std::size_t used = 0;
    bool fits = true;
    decode<kMode>(text, [&](utf::code_point character) {
        char encoded[utf::utf_traits<char>::max_width];
        const auto length = static_cast<std::size_t>(encode<kMode, char>(character, encoded) - encoded);
        fits = fits && used + length < target.size();
        if (fits) {
            std::copy_n(encoded, length, target.data() + used);
            used += length;
        }
    });
    if (!fits || target.empty())
        return false;
    target[used] = '\0';
    return true;
}

} // namespace

std::wstring utf8ToWide(std::string_view text)
{
    return transcode<Undecodable::Replaced, wchar_t>(text);
}

std::string wideToUtf8(std::wstring_view text)
{
    return transcode<Undecodable::Replaced, char>(text);
}

bool wideToUtf8(std::wstring_view text, std::span<char> target) noexcept
{
    return encodeInto<Undecodable::Replaced>(text, target);
}

std::wstring bytesToWide(std::string_view bytes)
{
    return transcode<Undecodable::Kept, wchar_t>(bytes);
}

std::string wideToBytes(std::wstring_view text)
{
    return transcode<Undecodable::Kept, char>(text);
}

bool wideToBytes(std::wstring_view text, std::span<char> target) noexcept
{
    return encodeInto<Undecodable::Kept>(text, target);
}

bool holdsUndecodedBytes(std::wstring_view text) noexcept
{
    return std::ranges::any_of(
        text, [](wchar_t character) { return isUndecodedByte(static_cast<utf::code_point>(character)); });
}

} // namespace Varnholt::Stratavox
