/*
 * Hands the file to CxrsParser with itself as the receiver, and by default links each element
 * under its parent or as the root.
 */
#include <nbexport/projectfile/xml/CxmlParser.h>

#include <nbexport/projectfile/xml/CxrsParser.h>

namespace Varnholt::Stratavox {

bool CxmlParser::parse(const std::wstring& path, CxmlDocument* document)
{
    m_document = document;
    return CxrsParser(this).parse(path);
}

CxmlElement* CxmlParser::createElement(std::unique_ptr<CxmlElement>& element, CxmlElement* parent)
{
    // Taken before the move, which empties `element`.
    CxmlElement* const linked = element.get();
    if (parent == nullptr)
        return m_document->setRoot(std::move(element)) ? linked : nullptr;
    parent->addChild(std::move(element));
    return linked;
}

} // namespace Varnholt::Stratavox
