#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Varnholt::Stratavox::E57 {

static_assert(std::endian::native == std::endian::little, "numbers go into the file as they lie in memory");

/// The given numbers one after the other, each as wide as its type, without padding.
template <typename... Numbers>
auto littleEndian(const Numbers&... numbers)
{
    static_assert((std::is_trivially_copyable_v<Numbers> && ...));
    std::array<std::byte, (sizeof(Numbers) + ...)> bytes{};
    std::byte* next = bytes.data();
    ((std::memcpy(next, &numbers, sizeof numbers), next += sizeof numbers), ...);
    return bytes;
}

/// Bytes that the format reserves.
template <std::size_t Count>
inline constexpr std::array<std::uint8_t, Count> kZeros{};

} // namespace Varnholt::Stratavox::E57
