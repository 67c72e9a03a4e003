/*
 * Stores the generic part of an element: its children, attributes and text. Children are owned and
 * attributes are held by value, while callers get plain pointers into both lists.
 */
#include <nbexport/projectfile/xml/CxmlElement.h>

#include <nbexport/projectfile/xml/CxmlWriter.h>

namespace Varnholt::Stratavox {

CxmlElement::CxmlElement(std::wstring name) : m_name(std::move(name)) {}

CxmlElement::~CxmlElement() = default;

void CxmlElement::addChild(std::unique_ptr<CxmlElement> child)
{
    // Dropping null here means that `childAt` never returns null.
    if (child)
        m_children.push_back(std::move(child));
}

CxmlElement* CxmlElement::childAt(int index) const
{
    // A negative index turns into a huge unsigned one, so `at` throws for it too.
    return m_children.at(static_cast<std::size_t>(index)).get();
}

const CxmlAttribute* CxmlElement::addAttribute(std::wstring name, std::wstring value)
{
    return &m_attributes.emplace_back(std::move(name), std::move(value));
}

const CxmlAttribute* CxmlElement::addAttributeCopy(const CxmlAttribute& attribute)
{
    return addAttribute(attribute.name(), attribute.value());
}

const CxmlAttribute* CxmlElement::attributeAt(int index) const
{
    return &m_attributes.at(static_cast<std::size_t>(index));
}

void CxmlElement::writeAttributes(CxmlWriter& /*writer*/) const {}

void CxmlElement::writeText(CxmlWriter& writer) const
{
    writer.stream() << m_text;
}

void CxmlElement::appendText(std::wstring_view chunk)
{
    constexpr std::size_t kLineLength = 80;
    std::size_t column = 0;
    // Starts as true so that leading blanks are skipped; "  a \n b" becomes "a b". This state and
    // the column begin afresh with each call.
    bool lastWasBlank = true;
    for (const wchar_t character : chunk) {
        const bool isBlank = character == L' ' || character == L'\t' || character == L'\n';
        if (isBlank && lastWasBlank)
            continue;
        lastWasBlank = isBlank;
        // Lines break at a blank only, so a word longer than 80 characters stays whole.
        if (isBlank && column >= kLineLength) {
            m_text += L'\n';
            column = 0;
        } else {
            m_text += isBlank ? L' ' : character;
            ++column;
        }
    }
}

} // namespace Varnholt::Stratavox
