#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Case, white space, splitting and replacing. Case and white space are those of the C library's current locale.
namespace Varnholt::Stratavox {

std::wstring toUpperCopy(std::wstring_view text);

/// The text without its leading and trailing white space.
std::wstring trimCopy(std::wstring_view text);

bool equalsIgnoreCase(std::wstring_view a, std::wstring_view b, bool ignoreCase = true);

/// Trims the text, cuts it at each of the delimiter characters and appends the pieces. Inner pieces stay as they are,
/// even when empty; the last one is trimmed, and dropped when nothing remains of it.
void splitAtAnyOf(std::wstring_view text, std::wstring_view delimiters, std::vector<std::wstring>& pieces);

/// Replaces every occurrence, left to right, and returns their number. Inserted text is not searched again, and an
/// empty `search` occurs nowhere.
int replaceAll(std::string& subject, std::string_view search, std::string_view replacement);

} // namespace Varnholt::Stratavox
