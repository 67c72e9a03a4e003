#include <nbexport/foundation/text/Utf8.h>

#include <boost/nowide/utf/utf.hpp>

#include <algorithm>
#include <iterator>

namespace Varnholt::Stratavox {
namespace {

namespace utf = boost::nowide::utf;

constexpr utf::code_point kReplacementCharacter = 0xFFFD;

/// Calls `put` with each character of `text` up to the first NUL.
template <class From, class Put>
void decode(std::basic_string_view<From> text, Put put)
{
    text = text.substr(0, text.find(From{}));
    for (auto position = text.begin(); position != text.end();) {
        const auto first = position;
        utf::code_point character = utf::utf_traits<From>::decode(position, text.end());
        if (character == utf::illegal || character == utf::incomplete) {
            // The decoder has also consumed the unit that gave the error away, which may be a good character.
            position = first + 1;
            character = kReplacementCharacter;
        }
        put(character);
    }
}

template <class To, class From>
std::basic_string<To> transcode(std::basic_string_view<From> text)
{
    std::basic_string<To> result;
    result.reserve(text.size());
    decode(text,
           [&](utf::code_point character) { utf::utf_traits<To>::encode(character, std::back_inserter(result)); });
    return result;
}

} // namespace

std::wstring utf8ToWide(std::string_view text)
{
    return transcode<wchar_t>(text);
}

std::string wideToUtf8(std::wstring_view text)
{
    return transcode<char>(text);
}

bool wideToUtf8(std::wstring_view text, std::span<char> target) noexcept
{
    std::size_t used = 0;
    bool fits = true;
    decode(text, [&](utf::code_point character) {
        char encoded[4];
        const std::size_t length =
            static_cast<std::size_t>(utf::utf_traits<char>::encode(character, encoded) - encoded);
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

} // namespace Varnholt::Stratavox
