#pragma once

#include <nbexport/foundation/NBCode.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Varnholt::Stratavox::Host {

/// Ends a command that the user has interrupted.
struct Cancelled : std::runtime_error
{
    Cancelled() : std::runtime_error("cancelled") {}
};

/// Prints that the file or folder `path` is complete, with what it holds, such as "120 points". After a Ctrl-C, it is
/// named among what stays. Throws nothing, and allocates nothing that could keep the file from being named: a call
/// names a file that a job has put in place once, even when memory runs out.
void reportWritten(const std::string& path, std::string_view contents);
/// The same with a count of points.
void reportWritten(const std::string& path, std::uint64_t points);

/// Prints the last line of a command that was cancelled: "cancelled", and the files that were complete all the same.
/// Allocates nothing.
void tellCancel();

/// The file that a complaint of the form "path: problem" is about; all of any other.
std::string_view subjectOf(std::string_view complaint);

/// Takes over the library's log, from which `requireSuccess` learns why something failed.
void listenToLog();

/// Throws unless `code` is success: `Cancelled`, or an error of one line that says which file and why, in the words of
/// the library's complaints; `path` is named if it made none about a file. It tells what became of a project's backups
/// too: one that cannot be examined or is damaged, and a project saved meanwhile. After a success, such as one with a
/// damaged tile, a skipped shot or a project restored from its backup, the complaints are printed as warnings: of those
/// in a row about one file, the first, which tells the cause, the last that tells of a restore, and the last, which may
/// tell what became of the file.
void requireSuccess(NBCode code, const std::wstring& path);

} // namespace Varnholt::Stratavox::Host
