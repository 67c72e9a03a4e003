/*
 * Makes names unique by adding counters until the upper-case form of one is new to the set.
 */
#include <nbexport/foundation/files/NBUniqueNamer.h>

#include <locale>
#include <stdexcept>

namespace Varnholt::Stratavox {
namespace {

/// The process's own locale may know the case of ASCII letters only.
std::locale unicodeLocale()
{
    try {
        return std::locale("C.UTF-8");
    } catch (const std::runtime_error&) {
        // The global locale at the first call, since the result is kept.
        return {};
    }
}

std::wstring inUpperCase(std::wstring text)
{
    static const std::locale locale = unicodeLocale();
    std::use_facet<std::ctype<wchar_t>>(locale).toupper(text.data(), text.data() + text.size());
    return text;
}

} // namespace

std::wstring NBUniqueNamer::add(const std::wstring& name)
{
    std::wstring candidate = name;
    // The insertion both tests and reserves: after "Hall", "HALL" is refused and becomes "HALL
    // (1)".
    for (int counter = 1; !m_takenInUpperCase.insert(inUpperCase(candidate)).second; ++counter)
        candidate = name + L" (" + std::to_wstring(counter) + L")";
    return candidate;
}

} // namespace Varnholt::Stratavox
