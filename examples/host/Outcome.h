#pragma once

#include <nbexport/foundation/NBCode.h>

#include <stdexcept>
#include <string>

namespace Varnholt::Stratavox::Host {

/// Ends a command that the user has interrupted.
struct Cancelled : std::runtime_error
{
    Cancelled() : std::runtime_error("cancelled") {}
};

/// Takes over the library's log, from which `requireSuccess` learns why something failed.
void listenToLog();

/// Throws unless `code` is success: `Cancelled`, or an error of one line that says which file and why, in the words of
/// the library's complaints; `path` is named if it made none about a file. After a success, such as one with a damaged
/// tile or a skipped shot, the first complaint about each file is printed as a warning.
void requireSuccess(NBCode code, const std::wstring& path);

} // namespace Varnholt::Stratavox::Host
