#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox::Project {

/// Appends the class numbers of a text such as "2 7 " and sorts the list. Each number is followed by one blank: what
/// stands after the last blank is not read, nor is a text that starts with one. Numbers outside 0 to 255 are dropped.
/// False when something before a blank is no 32-bit number.
[[nodiscard]] bool parseClassificationList(std::string_view text, std::vector<std::uint16_t>& classes);

} // namespace Varnholt::Stratavox::Project
