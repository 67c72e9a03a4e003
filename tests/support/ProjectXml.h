#pragma once

#include <nbexport/projectfile/elements/CnbpDocument.h>

#include <memory>
#include <string>
#include <string_view>

namespace Varnholt::Stratavox::Testing {

/// The typed tree of a project document given as UTF-8 text. Throws when the text does not parse.
std::unique_ptr<CnbpDocument> parseProjectXml(std::string_view xml);

/// A project document whose root holds `count` empty elements, each of a name of its own, in groups of a thousand: a
/// parser keeps a record of every name it meets, while the tree grows by small steps only.
std::string manyNamedElementsXml(int count);

} // namespace Varnholt::Stratavox::Testing
