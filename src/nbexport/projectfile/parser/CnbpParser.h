#pragma once

#include <nbexport/projectfile/xml/CxmlParser.h>

namespace Varnholt::Stratavox {

class CnbpElement;
class ElementType;

/// Reads the XML document of a project file, as a rule into a `CnbpDocument`.
///
/// A known tag becomes its typed element and fills its parent's slot. Nothing else is an error, and nothing is lost:
/// an unknown tag becomes a generic element, an unknown attribute a generic attribute, and an element for which its
/// parent has no slot, or no room, is reached through `childAt` only.
class CnbpParser : public CxmlParser
{
public:
    CxmlElement* createElement(std::unique_ptr<CxmlElement>& element, CxmlElement* parent) override;

private:
    CnbpElement* link(const ElementType& type, CxmlElement* parent);
};

} // namespace Varnholt::Stratavox
