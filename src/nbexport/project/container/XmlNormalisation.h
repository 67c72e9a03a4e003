#pragma once

#include <string>

namespace Varnholt::Stratavox::Project {

/// Rewrites an extracted project document in place, in the form the parser expects: without declaration, comments and
/// document type, with every " -- " as " ; ", and with upper-case twins of the lower-case attributes that some files
/// give to scan colours and view cameras.
///
/// The document is read whole into memory, after a check that the memory is there, and written back as it is produced.
struct Normalisation
{
    enum class Outcome
    {
        Complete,
        Truncated,   ///< The document is not well-formed. It is rewritten as far as it goes.
        NotPossible, ///< It cannot be read, held in memory or written back.
    };

    Outcome outcome = Outcome::Complete;
    /// Why it was not possible, for a message that names the project; otherwise empty.
    std::string problem;
};

Normalisation sanitizeXml(const std::wstring& path);

} // namespace Varnholt::Stratavox::Project
