/*
 * Replaces a generic start tag by its typed element when ElementType knows the tag, and otherwise
 * leaves it to the base parser. The generic element then serves only as the source of the
 * attributes.
 */
#include <nbexport/projectfile/parser/CnbpParser.h>

#include <nbexport/projectfile/elements/ElementType.h>

namespace Varnholt::Stratavox {

CxmlElement* CnbpParser::createElement(std::unique_ptr<CxmlElement>& element, CxmlElement* parent)
{
    const ElementType* const type = ElementType::find(element->name());
    if (type == nullptr)
        return CxmlParser::createElement(element, parent);

    CnbpElement* const typed = link(*type, parent);
    // `typed` is null when the document refuses a second root; no attribute is read then.
    for (int i = 0; typed != nullptr && i < element->attributeCount(); ++i)
        typed->readAttribute(*element->attributeAt(i));
    return typed;
}

CnbpElement* CnbpParser::link(const ElementType& type, CxmlElement* parent)
{
    if (auto* const typedParent = dynamic_cast<CnbpElement*>(parent))
        return typedParent->addElement(type);
    std::unique_ptr<CxmlElement> element = type.create();
    // The cast holds because the base method returns the very object it was given.
    return static_cast<CnbpElement*>(CxmlParser::createElement(element, parent));
}

} // namespace Varnholt::Stratavox
