#pragma once

/// Removal by the system's own path, for cleanup that must not fail: it allocates nothing, and throws nothing.
namespace Varnholt::Stratavox::Filesystem {

/// Removes a file or a link that the caller made. When the system refuses, the log names the file, says that it
/// stays and gives the system's reason. True when nothing is there afterwards. The log line needs no memory of its own;
/// a log sink that fails is not heard.
bool removeOwnNative(const char* path) noexcept;

/// Removes a folder that the caller made, once it is empty. One that still holds something stays without a word: what
/// it holds is not the caller's. Else, when the system refuses, the log says so as `removeOwnNative` does. True when
/// the folder is gone.
bool removeOwnFolderNative(const char* path) noexcept;

/// Removes a folder that the caller made, with all it holds, as `removeTreeNative` does. When the system refuses, the
/// log says so as `removeOwnNative` does.
bool removeOwnTreeNative(const char* path) noexcept;

/// Removes a file, a link or an empty folder. True when nothing is there afterwards.
bool removeNative(const char* path) noexcept;

/// Removes a folder with all it holds, or a file or a link, following no link. True when nothing is there
/// afterwards. An empty folder needs no file descriptor, a fuller one two at a time.
bool removeTreeNative(const char* path) noexcept;

} // namespace Varnholt::Stratavox::Filesystem
