/*
 * Decodes each group of four characters into three bytes through a lookup table, then cuts off the
 * bytes that padding produced.
 */
#include <nbexport/foundation/text/Base64.h>

#include <algorithm>
#include <array>

namespace Varnholt::Stratavox {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kGroupLength = 4;

// Characters outside the alphabet keep the 0 of the initialization, the same value as `A`; this
// covers `=` too.
constexpr auto kValueOfByte = [] {
    std::array<std::uint8_t, 256> values{};
    for (std::size_t value = 0; value < kAlphabet.size(); ++value)
        values[static_cast<unsigned char>(kAlphabet[value])] = static_cast<std::uint8_t>(value);
    return values;
}();

} // namespace

std::vector<std::uint8_t> decodeBase64(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // Also guarantees the two characters that the padding count reads, and at least three bytes to
    // shorten.
    if (text.size() < kGroupLength)
        return bytes;

    bytes.reserve(text.size() / kGroupLength * 3);
    for (std::size_t start = 0; start + kGroupLength <= text.size(); start += kGroupLength) {
        // `TWE=` gives 19, 22, 4 and 0, thus 0x4D6100; the one `=` then removes the last byte,
        // leaving 0x4D 0x61.
        std::uint32_t bits = 0;
        for (const char character : text.substr(start, kGroupLength))
            bits = bits << 6 | kValueOfByte[static_cast<unsigned char>(character)];
        for (const int shift : {16, 8, 0})
            bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    const auto padding = static_cast<std::size_t>(std::count(text.end() - 2, text.end(), '='));
    bytes.resize(bytes.size() - padding);
    return bytes;
}

} // namespace Varnholt::Stratavox
