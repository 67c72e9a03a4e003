#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Varnholt::Stratavox {

/// Decodes UTF-8 up to the first NUL, whatever the locale. A byte that cannot be decoded becomes U+FFFD.
std::wstring utf8ToWide(std::string_view text);

/// Encodes as UTF-8 up to the first NUL, whatever the locale. A value that is no character becomes U+FFFD.
std::string wideToUtf8(std::wstring_view text);

/// The same into `target`, followed by a NUL, for a caller that must not allocate. False when it does not fit.
bool wideToUtf8(std::wstring_view text, std::span<char> target) noexcept;

} // namespace Varnholt::Stratavox
