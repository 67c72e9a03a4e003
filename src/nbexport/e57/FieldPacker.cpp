/*
 * Packs the values of one field into a run of bits: floating-point values are copied whole,
 * integers are stored as their distance from the field's minimum in just the bits that its limits
 * need. `add` continues where the last call stopped, carrying a partly filled word along, until
 * `clear` starts over.
 */
#include <nbexport/e57/FieldPacker.h>

#include <nbexport/e57/Error.h>

#include <fmt/core.h>

#include <cstring>
#include <type_traits>

namespace Varnholt::Stratavox::E57 {
namespace {

constexpr unsigned kWordBits = 64;
constexpr std::size_t kWordBytes = kWordBits / 8;

template <typename Value>
constexpr Field::Type typeOf()
{
    if (std::is_integral_v<Value>)
        return Field::Type::Integer;
    return std::is_same_v<Value, double> ? Field::Type::Double : Field::Type::Single;
}

} // namespace

// The extra word makes room for the open word, which is written whole even when it is empty: ten
// 12-bit values fill 15 bytes and get 23.
FieldPacker::FieldPacker(const Field& field, std::size_t capacity)
    : m_field(field), m_bytes(capacity * field.bits() / 8 + kWordBytes)
{}

void FieldPacker::add(const Column& column, std::size_t first, std::size_t count)
{
    std::visit(
        [&]<typename Value>(std::span<const Value> values) {
            if (typeOf<Value>() != m_field.type || values.size() < first + count)
                throw Error(fmt::format("the values of {} are missing or of another type", m_field.name));
            if constexpr (std::is_integral_v<Value>)
                addIntegers(values.subspan(first, count));
            else
                addFloats(values.subspan(first, count));
        },
        column);
}

void FieldPacker::clear()
{
    m_bitCount = 0;
    m_openWord = 0;
}

template <typename Float>
void FieldPacker::addFloats(std::span<const Float> values)
{
    std::memcpy(&m_bytes[m_bitCount / 8], values.data(), values.size_bytes());
    m_bitCount += values.size_bytes() * 8;
}

template <typename Integer>
void FieldPacker::addIntegers(std::span<const Integer> values)
{
    const unsigned bits = m_field.bits();
    const auto minimum = static_cast<std::uint64_t>(m_field.minimum);
    const std::uint64_t extent = m_field.extent();

    std::byte* out = &m_bytes[m_bitCount / kWordBits * kWordBytes];
    std::uint64_t word = m_openWord;
    unsigned used = m_bitCount % kWordBits;
    for (const Integer value : values) {
        const std::uint64_t stored = static_cast<std::uint64_t>(value) - minimum;
        // The unsigned subtraction wraps, so one comparison catches both sides: with limits -10 to
        // 10, -3 is stored as 7, while -11 becomes a huge number.
        if (stored > extent) [[unlikely]]
            throw Error(fmt::format("{} is outside the limits of {}", std::int64_t{value}, m_field.name));
        word |= stored << used;
        used += bits;
        if (used >= kWordBits) {
            std::memcpy(out, &word, kWordBytes);
            out += kWordBytes;
            used -= kWordBits;
            // The bits that did not fit begin the next word: 12 bits added at position 60 leave 8,
            // found by shifting right by 4. The test for 0 avoids shifting a 64-bit value by 64,
            // which is undefined.
            word = used == 0 ? 0 : stored >> (bits - used);
        }
    }
    std::memcpy(out, &word, kWordBytes);
    m_openWord = word;
    m_bitCount += values.size() * bits;
}

} // namespace Varnholt::Stratavox::E57
