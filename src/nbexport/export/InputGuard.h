#pragma once

#include <string>

namespace Varnholt::Stratavox {

class NBEngineState;

namespace Export {

/// False, with a log line, when `path` leads to the state's project file or to a file of one of its scans, hidden ones
/// too. An export holds only what is visible, so writing it there would lose the rest for good.
bool mayWriteTo(const std::wstring& path, const NBEngineState& state);

} // namespace Export
} // namespace Varnholt::Stratavox
