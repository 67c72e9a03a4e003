#pragma once

#include <cstddef>
#include <cstdint>

namespace Varnholt::Stratavox {

/// The CRC-32C (Castagnoli) checksum. To continue one over further bytes, pass it as `previous`.
std::uint32_t crc32c(const void* data, std::size_t size, std::uint32_t previous = 0);

} // namespace Varnholt::Stratavox
