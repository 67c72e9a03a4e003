#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox {

/// Decodes the standard Base64 alphabet and never fails: any other character, white space included, counts as six
/// zero bits, and characters behind the last whole group of four give no byte.
std::vector<std::uint8_t> decodeBase64(std::string_view text);

} // namespace Varnholt::Stratavox
