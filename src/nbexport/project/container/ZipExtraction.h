#pragma once

#include <string>

namespace Varnholt::Stratavox::Project {

/// How an extraction ended, and why when it did not complete.
struct Extraction
{
    enum class Outcome
    {
        Complete,
        Damaged,     ///< The archive is at fault: no zip file, cut short, or an entry that fails its checks.
        NotPossible, ///< Something else is, such as too little space or memory. The archive may well be sound.
    };

    static Extraction damaged(std::string problem) { return {Outcome::Damaged, std::move(problem)}; }
    static Extraction notPossible(std::string problem) { return {Outcome::NotPossible, std::move(problem)}; }
    /// Not possible, for the reason that the system gave last through `errno`, if it gave one.
    static Extraction notPossibleForSystemReason(std::string problem);

    bool complete() const { return outcome == Outcome::Complete; }

    Outcome outcome = Outcome::Complete;
    /// What went wrong, for a message that names the archive; empty when complete.
    std::string problem;
};

/// Writes every entry of a zip archive into an existing folder, making the folders that the entries' names hold. An
/// entry whose name would lead out of the folder is skipped.
///
/// Nothing is written when the folder's file system has no room for all that the archive announces. An entry that
/// fails its checksum, or unpacks to more or less than announced, makes the archive damaged. After a failure the
/// folder holds whatever was written until then.
Extraction extractZip(const std::wstring& archive, const std::wstring& folder);

} // namespace Varnholt::Stratavox::Project
