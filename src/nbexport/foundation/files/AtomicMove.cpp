#include <nbexport/foundation/files/AtomicMove.h>
#include <nbexport/foundation/files/AtomicMoveTesting.h>

#include <nbexport/foundation/files/NativePath.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Varnholt::Stratavox::Filesystem {
namespace {

std::atomic<bool> refused{false};
std::atomic<int> linksRefused{0};

/// EINVAL: the file system knows no such flag; ENOSYS: the kernel knows no such call.
bool isUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

AtomicMove renamed(const char* from, const char* to, unsigned int flags) noexcept
{
    if (refused)
        return {.outcome = AtomicMove::Outcome::Unsupported, .error = EINVAL};
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0)
        return {};
    const int error = errno;
    return {.outcome = isUnsupported(error) ? AtomicMove::Outcome::Unsupported : AtomicMove::Outcome::Failed,
            .error = error};
}

/// A second name, which the system never gives over a name that is taken, and then the loss of the first.
AtomicMove linkedThenUnlinked(const char* from, const char* to) noexcept
{
    const int refusal = linksRefused;
    if (refusal != 0 || ::link(from, to) != 0) {
        const int error = refusal != 0 ? refusal : errno;
        // EPERM: a file system without second names, or one that the system protects from a link by this user.
        const bool unsupported = isUnsupported(error) || error == EPERM;
        return {.outcome = unsupported ? AtomicMove::Outcome::Unsupported : AtomicMove::Outcome::Failed,
                .error = error};
    }
    if (::unlink(from) != 0 && errno != ENOENT)
        return {.error = errno, .fromStays = true};
    return {};
}

} // namespace

AtomicMove exchange(const std::wstring& first, const std::wstring& second)
{
    return renamed(toNative(first).c_str(), toNative(second).c_str(), RENAME_EXCHANGE);
}

AtomicMove moveUnlessTaken(const std::wstring& from, const std::wstring& to)
{
    return moveUnlessTakenNative(toNative(from).c_str(), toNative(to).c_str());
}

AtomicMove moveUnlessTakenNative(const char* from, const char* to) noexcept
{
    const AtomicMove moved = renamed(from, to, RENAME_NOREPLACE);
    return moved.unsupported() ? linkedThenUnlinked(from, to) : moved;
}

void Testing::refuseAtomicMoves(bool refuse)
{
    refused = refuse;
}

void Testing::refuseLinks(int error)
{
    linksRefused = error;
}

} // namespace Varnholt::Stratavox::Filesystem
