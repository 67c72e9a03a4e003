/*
 * Builds the document by appending to one string. `m_openElements` holds the names of the elements
 * begun and not yet ended; its size sets the indentation, and `end` takes the closing name from
 * it, so each `end` needs an earlier `begin`. Names, types and attributes go in unescaped, while
 * string values pass through `characterData`.
 */
#include <nbexport/e57/XmlBuilder.h>

#include <fmt/core.h>

namespace Varnholt::Stratavox::E57 {
namespace {

constexpr std::size_t kIndent = 2;

/// The length of the character that starts `text` if XML forbids it, else 0. File names can hold such characters.
std::size_t forbiddenPrefix(std::string_view text)
{
    if (text.starts_with("\uFFFE") || text.starts_with("\uFFFF"))
        return 3;
    // Unsigned, because the bytes of a multi-byte character would be negative in a signed `char`
    // and pass for control characters.
    const auto first = static_cast<unsigned char>(text.front());
    return first < ' ' && first != '\t' && first != '\n' && first != '\r' ? 1 : 0;
}

std::string characterData(std::string_view text)
{
    std::string data = "<![CDATA[";
    while (!text.empty()) {
        if (const std::size_t length = forbiddenPrefix(text)) {
            data += "\uFFFD";
            text.remove_prefix(length);
            continue;
        }
        // The text `a]]>b` would end its section early, so it is split into `a]]` and `>b` in two
        // sections, which a parser joins again.
        if (text.front() == '>' && data.ends_with("]]"))
            data += "]]><![CDATA[";
        data += text.front();
        text.remove_prefix(1);
    }
    return data + "]]>";
}

} // namespace

XmlBuilder::XmlBuilder() : m_text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void XmlBuilder::begin(std::string_view name, std::string_view type, std::string_view attributes)
{
    startTag(name, type, attributes);
    m_text += ">\n";
    m_openElements.push_back(name);
}

void XmlBuilder::beginStructure(std::string_view name)
{
    begin(name, "Structure");
}

void XmlBuilder::beginVector(std::string_view name)
{
    begin(name, "Vector", R"(allowHeterogeneousChildren="1")");
}

void XmlBuilder::end()
{
    const std::string_view name = m_openElements.back();
    // Popped before indenting, so that the closing tag stands as deep as its start tag.
    m_openElements.pop_back();
    m_text.append(m_openElements.size() * kIndent, ' ');
    m_text += fmt::format("</{}>\n", name);
}

void XmlBuilder::addEmpty(std::string_view name, std::string_view type, std::string_view attributes)
{
    startTag(name, type, attributes);
    m_text += "/>\n";
}

void XmlBuilder::addString(std::string_view name, std::string_view value)
{
    addValue(name, "String", characterData(value));
}

void XmlBuilder::addInteger(std::string_view name, std::int64_t value)
{
    addValue(name, "Integer", std::to_string(value));
}

void XmlBuilder::addFloat(std::string_view name, double value)
{
    // Seventeen significant digits bring back the same double when read: 0.1 becomes
    // 0.10000000000000001.
    addValue(name, "Float", fmt::format("{:.17g}", value));
}

void XmlBuilder::addValue(std::string_view name, std::string_view type, std::string_view content)
{
    startTag(name, type, {});
    m_text += fmt::format(">{}</{}>\n", content, name);
}

// Stops before the closing bracket, so that callers can choose between an element with content and
// an empty one.
void XmlBuilder::startTag(std::string_view name, std::string_view type, std::string_view attributes)
{
    m_text.append(m_openElements.size() * kIndent, ' ');
    m_text += fmt::format(R"(<{} type="{}"{}{})", name, type, attributes.empty() ? "" : " ", attributes);
}

} // namespace Varnholt::Stratavox::E57
