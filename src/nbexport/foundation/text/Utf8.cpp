#include <nbexport/foundation/text/Utf8.h>

#include <boost/nowide/utf/utf.hpp>

#include <iterator>

namespace Varnholt::Stratavox {
namespace {

namespace utf = boost::nowide::utf;

constexpr utf::code_point kReplacementCharacter = 0xFFFD;

template <class To, class From>
std::basic_string<To> transcode(std::basic_string_view<From> text)
{
    text = text.substr(0, text.find(From{}));
    std::basic_string<To> result;
    result.reserve(text.size());
    for (auto position = text.begin(); position != text.end();) {
        const auto first = position;
        utf::code_point character = utf::utf_traits<From>::decode(position, text.end());
        if (character == utf::illegal || character == utf::incomplete) {
            // The decoder has also consumed the unit that gave the error away, which may be a good character.
            position = first + 1;
            character = kReplacementCharacter;
        }
        utf::utf_traits<To>::encode(character, std::back_inserter(result));
    }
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

} // namespace Varnholt::Stratavox
