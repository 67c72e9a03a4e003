#pragma once

#include <cstddef>

namespace Varnholt::Stratavox {

/// Unpacks one whole zlib stream and returns the number of bytes it held; the rest of the target is left as it was.
/// Throws a `const char*` when the stream is damaged, cut short or larger than the target.
std::size_t inflateBuffer(const void* source, std::size_t sourceSize, void* target, std::size_t targetSize);

/// No zlib stream unpacks to more than this many times its own size. Check a claimed size with it before allocating.
inline constexpr std::size_t kLargestInflateRatio = 1032;

} // namespace Varnholt::Stratavox
