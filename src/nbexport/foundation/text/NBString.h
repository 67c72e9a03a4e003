#pragma once

#include <nbexport/foundation/text/Utf8.h>

#include <compare>
#include <string>
#include <utility>

namespace Varnholt::Stratavox {

/// A text that converts from wide characters or from UTF-8 and gives either back.
class NBString
{
public:
    NBString() = default;
    // NOLINTBEGIN(google-explicit-constructor): standing in for any kind of text is the purpose of this class.
    NBString(std::wstring text) : m_text(std::move(text)) {}
    NBString(const wchar_t* text) : m_text(text) {}
    NBString(const std::string& utf8) : m_text(utf8ToWide(utf8)) {}
    NBString(const char* utf8) : m_text(utf8ToWide(utf8)) {}
    // NOLINTEND(google-explicit-constructor)

    const std::wstring& w_str() const { return m_text; }
    std::string utf8() const { return wideToUtf8(m_text); }
    bool empty() const { return m_text.empty(); }

    friend bool operator==(const NBString&, const NBString&) = default;
    friend std::strong_ordering operator<=>(const NBString& a, const NBString& b) { return a.m_text <=> b.m_text; }

private:
    std::wstring m_text;
};

} // namespace Varnholt::Stratavox
