#pragma once

#include <nbexport/projectfile/elements/CnbpDocument.h>

#include <memory>
#include <string_view>

namespace Varnholt::Stratavox::Testing {

/// The typed tree of a project document given as UTF-8 text. Throws when the text does not parse.
std::unique_ptr<CnbpDocument> parseProjectXml(std::string_view xml);

} // namespace Varnholt::Stratavox::Testing
