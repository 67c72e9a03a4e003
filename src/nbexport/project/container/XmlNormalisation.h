#pragma once

#include <string>

namespace Varnholt::Stratavox::Project {

/// Rewrites an extracted project document in place, in the form the parser expects: without declaration, comments and
/// document type, with every " -- " as " ; ", and with upper-case twins of the lower-case attributes that some files
/// give to scan colours and view cameras.
///
/// False when the document is not well-formed. It is then rewritten as far as it goes.
bool sanitizeXml(const std::wstring& path);

} // namespace Varnholt::Stratavox::Project
