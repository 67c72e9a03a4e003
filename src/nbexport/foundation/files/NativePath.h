#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// The only way between our wide paths and the system's. It goes through UTF-8, because the standard library's own
/// conversion depends on the locale and throws.
namespace Varnholt::Stratavox::Filesystem {

std::filesystem::path toNative(std::wstring_view path);
std::wstring fromNative(const std::filesystem::path& path);

} // namespace Varnholt::Stratavox::Filesystem
