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
        Truncated, ///< The document is not well-formed. It is rewritten as far as it goes.
        /// It cannot be read, held in memory or written back. A failed read is never taken for a document that is not
        /// well-formed.
        NotPossible,
    };

    Outcome outcome = Outcome::Complete;
    /// Why it was not possible, with the system's reason where it gave one, for a message that names the project;
    /// otherwise empty.
    std::string problem;
};

Normalisation sanitizeXml(const std::wstring& path);

} // namespace Varnholt::Stratavox::Project
