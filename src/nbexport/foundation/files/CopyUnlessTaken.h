#pragma once

#include <string>

namespace Varnholt::Stratavox::Filesystem {

/// Copies the file at `from` to a new file at `to`, with its permissions, unless anything, even a link, is at `to`.
/// Nothing at `to` is ever replaced. Returns 0, or the system's error code: EEXIST when `to` is taken. A copy that
/// fails part of the way is removed, since it is this call's own.
int copyUnlessTaken(const std::wstring& from, const std::wstring& to);

} // namespace Varnholt::Stratavox::Filesystem
