#pragma once

/// Removal by the system's own path, for cleanup that must not fail: it allocates nothing, and throws nothing.
namespace Varnholt::Stratavox::Filesystem {

/// Removes a file, a link or an empty folder. True when nothing is there afterwards.
bool removeNative(const char* path) noexcept;

/// Removes a folder with all it holds, or a file or a link, following no link. True when nothing is there
/// afterwards. An empty folder needs no file descriptor, a fuller one two at a time.
bool removeTreeNative(const char* path) noexcept;

} // namespace Varnholt::Stratavox::Filesystem
