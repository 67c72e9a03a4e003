#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// The only way between our wide paths and the system's. It goes through UTF-8, because the standard library's own
/// conversion depends on the locale and throws; and it keeps every byte, so that a name which is no UTF-8 (an old
/// share's Latin-1, say) still names its own file, and a file's name from the system names that file again
/// (`bytesToWide` in Utf8.h). The system's bytes are what a host prints where its output is read back by a program.
namespace Varnholt::Stratavox::Filesystem {

std::filesystem::path toNative(std::wstring_view path);
std::wstring fromNative(const std::filesystem::path& path);

} // namespace Varnholt::Stratavox::Filesystem
