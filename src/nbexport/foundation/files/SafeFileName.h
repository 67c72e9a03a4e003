#pragma once

#include <string>
#include <string_view>

namespace Varnholt::Stratavox {

/// Turns a name that somebody else chose into the base name of a file that stays inside its folder and can be copied
/// to any common file system. Separators, "..", control and reserved characters become underscores, a device name
/// such as "NUL" gets one in front, a long name is cut so that a counter and an extension still fit, and an empty
/// name becomes `fallback`.
std::wstring safeFileName(std::wstring_view name, std::wstring_view fallback);

} // namespace Varnholt::Stratavox
