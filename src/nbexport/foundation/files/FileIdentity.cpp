/*
 * Takes a file's identity from a single `stat` call, so its size, times and inode belong to the
 * same look. The optional form wraps the other one and drops the reason for a failure.
 */
#include <nbexport/foundation/files/FileIdentity.h>

#include <nbexport/foundation/files/NativePath.h>

#include <sys/stat.h>

#include <cerrno>

namespace Varnholt::Stratavox::Filesystem {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t nanoseconds(const timespec& time)
{
    // Widened before multiplying; 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

} // namespace

std::optional<FileIdentity> fileIdentity(const std::wstring& path)
{
    FileIdentity identity;
    return fileIdentity(path, identity).present() ? std::optional(identity) : std::nullopt;
}

Presence fileIdentity(const std::wstring& path, FileIdentity& identity)
{
    struct stat status
    {};
    // `stat` follows links, and on failure `identity` keeps what the caller had in it.
    if (::stat(toNative(path).c_str(), &status) != 0)
        return Presence::afterFailure(errno);
    identity = FileIdentity{.device = status.st_dev,
                            .inode = status.st_ino,
                            .size = static_cast<std::uint64_t>(status.st_size),
                            .modifiedNanoseconds = nanoseconds(status.st_mtim),
                            .changedNanoseconds = nanoseconds(status.st_ctim)};
    return {.state = Presence::State::Present, .isFile = S_ISREG(status.st_mode), .error = 0};
}

} // namespace Varnholt::Stratavox::Filesystem
