/*
 * Composes decimal text mostly by integer arithmetic on eight digits at a time. `writeNumber`
 * splits a value into a whole part and a rounded fraction, and each is built in words with one
 * digit per byte and copied out a word at a time. Values that this quick route cannot take or
 * round for certain go to `std::to_chars`. The writers may touch bytes past the end they return,
 * so a buffer needs `numberRoom` bytes, not just the length of the text.
 */
#include <nbexport/export/PtsText.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Varnholt::Stratavox::Export::PtsText {
namespace {

static_assert(std::endian::native == std::endian::little, "digits are composed in a word, the first one lowest");

constexpr std::size_t kHeaderWidth = 18;
constexpr int kDigitsPerWord = 8;
constexpr std::array<std::uint32_t, kDigitsPerWord + 1> kPowersOfTen{1,       10,        100,        1'000,      10'000,
                                                                     100'000, 1'000'000, 10'000'000, 100'000'000};
constexpr std::uint64_t kWordLimit = kPowersOfTen.back();
constexpr double kTwoWordLimit = 1e15;

/// The eight decimal digits of `value`, one per byte, found by halving all groups of digits at once.
std::uint64_t digitsOf(std::uint64_t value)
{
    // The value must be below 100,000,000. For 12345678 the steps hold 1234 and 5678, then 12, 34,
    // 56 and 78, then single digits with the 1 in the lowest byte.
    const std::uint64_t fours = value / 10'000 | (value % 10'000) << 32;
    const std::uint64_t hundreds = (fours * 10'486 >> 20) & 0x0000007F'0000007F; // x * 10486 >> 20 is x / 100
    const std::uint64_t twos = hundreds | (fours - hundreds * 100) << 16;
    const std::uint64_t tens = (twos * 103 >> 10) & 0x000F'000F'000F'000F; // x * 103 >> 10 is x / 10
    return tens | (twos - tens * 10) << 8;
}

// Copies all eight bytes whatever `count` is; the surplus lies past the returned end, where the
// next part overwrites it.
char* writeDigits(char* out, std::uint64_t digits, int count)
{
    const std::uint64_t characters = digits | 0x30303030'30303030;
    std::memcpy(out, &characters, sizeof characters);
    return out + count;
}

char* writeWithoutLeadingZeros(char* out, std::uint64_t value)
{
    // Makes the last digit count as nonzero, so that 0 still yields one digit. For 42, six zero
    // bytes are shifted out.
    constexpr std::uint64_t kLastDigit = std::uint64_t{1} << 56;
    const std::uint64_t digits = digitsOf(value);
    const int zeros = std::countr_zero(digits | kLastDigit) / 8;
    return writeDigits(out, digits >> zeros * 8, kDigitsPerWord - zeros);
}

char* writeWholePart(char* out, std::uint64_t value)
{
    if (value < kWordLimit)
        return writeWithoutLeadingZeros(out, value);
    // The lower eight digits keep their zeros: 300000042 is 3 followed by 00000042.
    out = writeWithoutLeadingZeros(out, value / kWordLimit);
    return writeDigits(out, digitsOf(value % kWordLimit), kDigitsPerWord);
}

char* writeFraction(char* out, std::uint64_t eightDecimals)
{
    if (eightDecimals == 0)
        return out;
    *out = '.';
    const std::uint64_t digits = digitsOf(eightDecimals);
    // The last decimal is in the highest byte, so the leading zero bytes are the trailing zeros:
    // 25000000 has six and leaves .25.
    return writeDigits(out + 1, digits, kDigitsPerWord - std::countl_zero(digits) / 8);
}

/// Right for every value, and several times slower.
char* writeAnyNumber(char* out, double value, int decimals)
{
    char* end = std::to_chars(out, out + numberRoom(decimals), value, std::chars_format::fixed, decimals).ptr;
    // Ends at the decimal point at the latest, which is there because `decimals` is at least 1.
    while (end[-1] == '0')
        --end;
    return end[-1] == '.' ? end - 1 : end;
}

} // namespace

std::string header(std::uint64_t pointCount)
{
    std::string line = pointCount == 0 ? std::string() : std::to_string(pointCount);
    // The blank header and the final one have the same length, so the second covers the first
    // exactly.
    line.resize(kHeaderWidth, ' ');
    return line + '\n';
}

int decimalsForUnitScale(double unitScale)
{
    return std::max(3, static_cast<int>(std::floor(-std::log10(unitScale))) + 6);
}

std::size_t numberRoom(int decimals)
{
    constexpr std::size_t kSignAndPoint = 2;
    constexpr std::size_t kMostWholeDigits = std::numeric_limits<double>::max_exponent10 + 1;
    return kSignAndPoint + kMostWholeDigits + static_cast<std::size_t>(decimals);
}

char* writeNumber(char* out, double value, int decimals)
{
    const double magnitude = std::abs(value);
    // The negated comparison also sends NaN this way.
    if (!(magnitude < kTwoWordLimit) || decimals > kDigitsPerWord) [[unlikely]]
        return writeAnyNumber(out, value, decimals);

    // Both subtractions are exact; only the product rounds. Rounding can move it onto a half but never across one, so
    // any remainder other than a half is on the same side as the true one.
    const std::int64_t unit = kPowersOfTen[static_cast<std::size_t>(decimals)];
    auto whole = static_cast<std::int64_t>(magnitude);
    const double scaled = (magnitude - static_cast<double>(whole)) * static_cast<double>(unit);
    auto fraction = static_cast<std::int64_t>(scaled);
    const double remainder = scaled - static_cast<double>(fraction);
    if (remainder == 0.5) [[unlikely]]
        return writeAnyNumber(out, value, decimals);

    fraction += remainder > 0.5 ? 1 : 0;
    // 2.9996 at 3 decimals rounds up to 1000 thousandths, which becomes 3 with no fraction.
    if (fraction == unit) [[unlikely]] {
        fraction = 0;
        ++whole;
    }

    *out = '-';
    // The minus sign stays only when the sign bit is set, -0.0 included; otherwise the first digit
    // overwrites it.
    out = writeWholePart(out + (std::signbit(value) ? 1 : 0), static_cast<std::uint64_t>(whole));
    const std::uint64_t toEightDecimals = kPowersOfTen[static_cast<std::size_t>(kDigitsPerWord - decimals)];
    return writeFraction(out, static_cast<std::uint64_t>(fraction) * toEightDecimals);
}

} // namespace Varnholt::Stratavox::Export::PtsText
