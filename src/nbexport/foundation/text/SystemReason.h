#pragma once

#include <string>

namespace Varnholt::Stratavox {

/// `problem`, followed by the system's words for `error`, an `errno` value, where the system gave one:
/// "cannot write the file: No space left on device". With 0, `problem` alone.
std::string withSystemReason(std::string problem, int error);

} // namespace Varnholt::Stratavox
