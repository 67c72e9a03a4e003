#pragma once

#include <nbexport/projectfile/elements/RootElements.h>
#include <nbexport/projectfile/xml/CxmlDocument.h>

namespace Varnholt::Stratavox {

/// The XML document of one project file.
class CnbpDocument : public CxmlDocument
{
public:
    CnbpDocument() : CxmlDocument({}) {}

    /// Null when the document has a root already.
    CnbpVarnholt* createRoot() { return setRoot(std::make_unique<CnbpVarnholt>()) ? getVarnholt() : nullptr; }
    /// Null when there is no root or the root is another element.
    CnbpVarnholt* getVarnholt() const { return dynamic_cast<CnbpVarnholt*>(getRoot()); }
};

} // namespace Varnholt::Stratavox
