#pragma once

#include <string>

namespace Varnholt::Stratavox::Project {

/// Rewrites an extracted project document in place, in the form the parser expects: without declaration, comments and
/// document type, with every " -- " as " ; ", and with upper-case twins of the lower-case attributes that some files
/// give to scan colours and view cameras.
///
/// The document is read whole into memory, and written back as it is produced.
enum class Normalisation
{
    Complete,
    Truncated,   ///< The document is not well-formed. It is rewritten as far as it goes.
    NotPossible, ///< It cannot be read, held in memory or written back. The log says which and names the file.
};

Normalisation sanitizeXml(const std::wstring& path);

} // namespace Varnholt::Stratavox::Project
