#pragma once

#include <set>
#include <string>

namespace Varnholt::Stratavox {

/// Hands out names that differ from each other in more than case, so that they can name files side by side, also on
/// a file system that ignores case. Needs no locale, and so cannot fail for one.
class NBUniqueNamer
{
public:
    /// Takes and returns the first free one of `name`, "name (1)", "name (2)" and so on. Two names are the same when
    /// they are in upper case.
    std::wstring add(const std::wstring& name);

    /// The simple upper case of Unicode, one character for one, as the C library's "C.UTF-8" locale has it: "ß" stays
    /// as it is, "ǆ" and "ǅ" become "Ǆ", and "ı" becomes "I". Anything that is no lower-case letter stays.
    static wchar_t upperCaseOf(wchar_t character);

private:
    static std::wstring inUpperCase(std::wstring name);

    std::set<std::wstring> m_takenInUpperCase;
};

} // namespace Varnholt::Stratavox
