/*
 * Walks an element tree recursively and builds the document in one string. The writer is also its
 * own output stream, so what an element writes through `stream()` lands among the tags written
 * here, in the order of the calls. Strings go through `append`, which replaces or escapes
 * characters depending on whether the writer is inside an element's text; numbers skip that step.
 */
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>

#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/projectfile/xml/CxmlWriter.h>

#include <fmt/format.h>

#include <iterator>
#include <utility>

namespace Varnholt::Stratavox {

namespace {

// Surrogates pass, so that both halves of a pair in a 16-bit `wchar_t` reach `wideToUtf8`.
bool isXmlCharacter(wchar_t character)
{
    return (character >= L' ' && character != 0xFFFE && character != 0xFFFF) || character == L'\t' ||
           character == L'\n' || character == L'\r';
}

class Utf8XmlWriter final : public CxmlWriter, private CxmlOutputStream
{
public:
    CxmlOutputStream& stream() override { return *this; }

    std::string writeDocument(const CxmlElement& root)
    {
        m_output = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        writeElement(root, 0);
        m_output += '\n';
        return std::move(m_output);
    }

private:
    void writeElement(const CxmlElement& element, std::size_t depth)
    {
        *this << L"<" << element.name();
        element.writeAttributes(*this);
        for (int i = 0; i < element.attributeCount(); ++i)
            writeStringAttribute(*this, element.attributeAt(i)->name(), element.attributeAt(i)->value());
        if (element.childCount() == 0 && !element.hasText()) {
            m_output += "/>";
            return;
        }
        m_output += '>';
        writeContent(element, depth);
        *this << L"</" << element.name() << L">";
    }

    void writeContent(const CxmlElement& element, std::size_t depth)
    {
        // Switches `needsReference` to its rules for text. It must be off again before the
        // children are written, whose attribute values come already escaped: left on, it would
        // turn `&lt;` into `&#38;lt;`.
        m_isInText = true;
        element.writeText(*this);
        m_isInText = false;
        for (int i = 0; i < element.childCount(); ++i) {
            // White space right behind the text would be read as part of it.
            if (i > 0 || !element.hasText())
                startLine(depth + 1);
            writeElement(*element.childAt(i), depth + 1);
        }
        // Without children the end tag follows the text directly, so that no white space is added
        // to the text.
        if (element.childCount() > 0)
            startLine(depth);
    }

    void startLine(std::size_t depth)
    {
        m_output += '\n';
        m_output.append(2 * depth, ' ');
    }

    /// Attribute values arrive with their markup escaped; text arrives as it stands.
    bool needsReference(wchar_t character) const
    {
        // A reader turns a bare carriage return into a line feed, so it goes out as `&#13;`.
        if (m_isInText)
            return character == L'<' || character == L'>' || character == L'&' || character == L'\r';
        // `append` has already replaced the other control characters, so this catches tab, line
        // feed and carriage return, which a reader would turn into spaces. A tab becomes `&#9;`.
        return character < L' ';
    }

    CxmlOutputStream& append(std::wstring_view text)
    {
        m_pending.clear();
        for (const wchar_t character : text) {
            if (!isXmlCharacter(character))
                m_pending += L'\uFFFD';
            else if (needsReference(character))
                m_pending += L"&#" + std::to_wstring(static_cast<int>(character)) + L';';
            else
                m_pending += character;
        }
        m_output += wideToUtf8(m_pending);
        return *this;
    }

    template <typename Number>
    CxmlOutputStream& appendNumber(Number value)
    {
        fmt::format_to(std::back_inserter(m_output), "{}", value);
        return *this;
    }

    CxmlOutputStream& operator<<(const wchar_t* text) override { return append(text); }
    CxmlOutputStream& operator<<(const std::wstring& text) override { return append(text); }
    CxmlOutputStream& operator<<(const double& value) override { return appendNumber(value); }
    // Passed on as an int, because a bool would be formatted as `true` or `false`.
    CxmlOutputStream& operator<<(const bool& value) override { return appendNumber(value ? 1 : 0); }
    CxmlOutputStream& operator<<(const std::uint32_t& value) override { return appendNumber(value); }
    CxmlOutputStream& operator<<(const std::int32_t& value) override { return appendNumber(value); }
    /// Doubles are always exact, so there is no precision to set or to restore.
    int setPrecision(int /*digits*/) override { return 0; }

    std::string m_output;
    std::wstring m_pending;
    bool m_isInText = false;
};

} // namespace

std::string toXml(const CxmlElement& root)
{
    return Utf8XmlWriter().writeDocument(root);
}

} // namespace Varnholt::Stratavox
