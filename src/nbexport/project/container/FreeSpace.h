#pragma once

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox::Project {

/// Empty when the file system that holds `folder` has room for `bytes` more, or cannot tell; otherwise the space
/// needed and the space free, for a message.
std::string lackOfSpace(const std::wstring& folder, std::uint64_t bytes);

} // namespace Varnholt::Stratavox::Project
