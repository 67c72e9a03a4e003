#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Varnholt::Stratavox::Filesystem {

/// Tells one version of the file at a path from another: a file saved in place keeps its device and inode but changes
/// its size or times; one saved beside it and renamed over it changes its inode.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// Empty when nothing is at the path, or it cannot be examined. Behind a link, it is the file's.
std::optional<FileIdentity> fileIdentity(const std::wstring& path);

} // namespace Varnholt::Stratavox::Filesystem
