/*
 * Copies a regular file block by block into a file that this call itself creates, and reports the
 * first error as an `errno` value. The source is opened and examined before the target is made, so
 * an unsuitable source leaves nothing behind.
 */
#include <nbexport/foundation/files/CopyUnlessTaken.h>

#include <nbexport/foundation/files/NativePath.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace Varnholt::Stratavox::Filesystem {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr mode_t kPermissionBits = 07777;

/// Closes a descriptor when it goes.
struct Descriptor
{
    explicit Descriptor(int value) : value(value) {}
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int value;
};

/// 0, or the system's reason why not every byte went from `from` to `to`.
int copyBytes(int from, int to)
{
    std::array<char, kBlockSize> block{};
    while (true) {
        const ssize_t length = ::read(from, block.data(), block.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            return errno;
        if (length == 0)
            return 0;
        // A write may take less than it was given: if 40000 of 65536 bytes go, the next one starts
        // at 40000 with 25536 left.
        for (ssize_t written = 0; written < length;) {
            const ssize_t part = ::write(to, block.data() + written, static_cast<std::size_t>(length - written));
            if (part < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes sets no `errno`, and trying again could loop forever, so it
            // counts as EIO.
            if (part <= 0)
                return part < 0 ? errno : EIO;
            written += part;
        }
    }
}

} // namespace

int copyUnlessTaken(const std::wstring& from, const std::wstring& to)
{
    const std::string source = toNative(from).native();
    const std::string target = toNative(to).native();
    const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status
    {};
    if (in.value < 0 || ::fstat(in.value, &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    // O_EXCL refuses any name that is taken, a link that leads nowhere among them.
    const int made = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & kPermissionBits);
    if (made < 0)
        return errno;
    int error = copyBytes(in.value, made);
    // Closed by hand, not by `Descriptor`, because closing can be what reports a failed write. An
    // earlier error from copying is kept.
    if (::close(made) != 0 && error == 0)
        error = errno;
    // Reached only when the exclusive open made the file, so another's file is not removed.
    if (error != 0)
        ::unlink(target.c_str());
    return error;
}

} // namespace Varnholt::Stratavox::Filesystem
