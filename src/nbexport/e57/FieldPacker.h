#pragma once

#include <nbexport/e57/Field.h>

#include <cstddef>
#include <vector>

namespace Varnholt::Stratavox::E57 {

/// Gathers one field's share of a data packet: floats as they are, integers in as few bits as their limits allow.
class FieldPacker
{
public:
    /// Has room for `capacity` values between two calls of `clear`.
    FieldPacker(const Field& field, std::size_t capacity);

    /// Adds `count` values of the column from `first` on. Throws `Error` for values that the field cannot hold.
    void add(const Column& column, std::size_t first, std::size_t count);

    /// What was added, the last byte filled with zero bits.
    std::span<const std::byte> bytes() const { return std::span(m_bytes).first((m_bitCount + 7) / 8); }

    void clear();

private:
    template <typename Float>
    void addFloats(std::span<const Float> values);

    template <typename Integer>
    void addIntegers(std::span<const Integer> values);

    Field m_field;
    std::vector<std::byte> m_bytes;
    std::size_t m_bitCount = 0;
    std::uint64_t m_openWord = 0; ///< The bits after the last multiple of 64.
};

} // namespace Varnholt::Stratavox::E57
