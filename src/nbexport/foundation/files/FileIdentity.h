#pragma once

#include <nbexport/foundation/files/Presence.h>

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
    /// The same, but for the time of the last change of status, which a rename of the file moves on.
    bool sameApartFromRenaming(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
};

/// Empty when nothing is at the path, or it cannot be examined. Behind a link, it is the file's.
std::optional<FileIdentity> fileIdentity(const std::wstring& path);
/// The same in one look, which also tells missing from not examinable: `identity` is set when present.
Presence fileIdentity(const std::wstring& path, FileIdentity& identity);

} // namespace Varnholt::Stratavox::Filesystem
