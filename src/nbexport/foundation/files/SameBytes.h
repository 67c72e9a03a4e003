#pragma once

#include <optional>
#include <string>

namespace Varnholt::Stratavox::Filesystem {

/// Whether two files hold the same bytes; none when either cannot be read, with the system's reason in `errno` if it
/// gave one. Reads both in blocks, never either whole.
std::optional<bool> sameBytes(const std::wstring& first, const std::wstring& second);

} // namespace Varnholt::Stratavox::Filesystem
