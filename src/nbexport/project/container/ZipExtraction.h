#pragma once

#include <string>

namespace Varnholt::Stratavox::Project {

enum class Extraction
{
    Complete,
    Damaged,     ///< The archive is at fault: no zip file, cut short, or an entry that fails its checksum.
    NotPossible, ///< Something else is, such as a full disk. The archive may well be sound.
};

/// Writes every entry of a zip archive into an existing folder. An entry whose name would lead out of the folder is
/// skipped. After a failure the folder holds whatever was written until then.
Extraction extractZip(const std::wstring& archive, const std::wstring& folder);

} // namespace Varnholt::Stratavox::Project
