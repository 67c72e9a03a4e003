#pragma once

#include <nbexport/projectfile/xml/CxmlElement.h>

#include <string>

namespace Varnholt::Stratavox {

/// The tree as an indented UTF-8 document with an XML declaration.
///
/// Every element is written, default or not, with its typed attributes before its generic ones. Doubles take the
/// shortest form that reads back exactly, bools are 1 and 0, and tabs and line breaks in values survive reading. A
/// character that XML cannot hold becomes U+FFFD.
std::string toXml(const CxmlElement& root);

} // namespace Varnholt::Stratavox
