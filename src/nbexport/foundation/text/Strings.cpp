/*
 * Works on wide text one character at a time and on narrow text by substring. Trimming and
 * splitting move views over the caller's text and copy only the results.
 */
#include <nbexport/foundation/text/Strings.h>

#include <cwctype>
#include <utility>

namespace Varnholt::Stratavox {
namespace {

bool isSpace(wchar_t character)
{
    return std::iswspace(static_cast<std::wint_t>(character)) != 0;
}

std::wstring_view trimmed(std::wstring_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::wstring toUpperCopy(std::wstring_view text)
{
    std::wstring result(text);
    for (wchar_t& character : result)
        character = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(character)));
    return result;
}

std::wstring trimCopy(std::wstring_view text)
{
    return std::wstring(trimmed(text));
}

// With `ignoreCase` both sides are compared as upper-case copies; otherwise the characters must
// match exactly.
bool equalsIgnoreCase(std::wstring_view a, std::wstring_view b, bool ignoreCase)
{
    return ignoreCase ? toUpperCopy(a) == toUpperCopy(b) : a == b;
}

void splitAtAnyOf(std::wstring_view text, std::wstring_view delimiters, std::vector<std::wstring>& pieces)
{
    std::wstring_view rest = trimmed(text);
    // With a comma as delimiter, " a, b ,c, " yields "a", " b " and "c"; the empty rest behind the
    // last comma is dropped.
    for (auto end = rest.find_first_of(delimiters); end != std::wstring_view::npos;
         end = rest.find_first_of(delimiters)) {
        pieces.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (const std::wstring_view last = trimmed(rest); !last.empty())
        pieces.emplace_back(last);
}

int replaceAll(std::string& subject, std::string_view search, std::string_view replacement)
{
    // An empty search text would be found at `start` again and again, and the loop would never
    // end.
    if (search.empty())
        return 0;

    // Building a new text keeps the work linear however many occurrences there are.
    std::string result;
    std::size_t start = 0;
    int count = 0;
    for (auto found = subject.find(search); found != std::string::npos; found = subject.find(search, start)) {
        result.append(subject, start, found - start).append(replacement);
        // Continues behind the match, so matches do not overlap: replacing "aa" by "b" in "aaa"
        // gives "ba" and a count of 1.
        start = found + search.size();
        ++count;
    }
    // `subject` stays unchanged until here, so `search` and `replacement` may be views into it.
    if (count > 0)
        subject = std::move(result.append(subject, start));
    return count;
}

} // namespace Varnholt::Stratavox
