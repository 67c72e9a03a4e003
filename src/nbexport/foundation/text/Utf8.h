#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Varnholt::Stratavox {

// Text: a document's, a log's, a message's. What does not convert becomes U+FFFD.

/// Decodes UTF-8 up to the first NUL, whatever the locale. A byte that cannot be decoded becomes U+FFFD.
std::wstring utf8ToWide(std::string_view text);

/// Encodes as UTF-8 up to the first NUL, whatever the locale. A value that is no character becomes U+FFFD.
std::string wideToUtf8(std::wstring_view text);

/// The same into `target`, followed by a NUL, for a caller that must not allocate. False when it does not fit.
bool wideToUtf8(std::wstring_view text, std::span<char> target) noexcept;

// Names of files: the system's bytes, which need not be UTF-8, and come back as they were.

/// Decodes UTF-8 up to the first NUL, whatever the locale. Each byte that is not part of a valid UTF-8 sequence
/// (also one of an overlong form or of an encoded surrogate) becomes a code point of its own: byte 0x80 + n becomes
/// U+DC80 + n, a value that decoding never gives otherwise. `wideToBytes` gives every byte back.
std::wstring bytesToWide(std::string_view bytes);

/// Encodes as UTF-8 up to the first NUL, whatever the locale, but U+DC80 + n as the single byte 0x80 + n: the inverse
/// of `bytesToWide`. Any other value that is no character becomes U+FFFD.
std::string wideToBytes(std::wstring_view text);

/// The same into `target`, followed by a NUL, for a caller that must not allocate. False when it does not fit.
bool wideToBytes(std::wstring_view text, std::span<char> target) noexcept;

/// Whether `text` holds a byte that `bytesToWide` could not decode: such a name cannot be written as text, into a
/// document, without becoming another.
bool holdsUndecodedBytes(std::wstring_view text) noexcept;

} // namespace Varnholt::Stratavox
