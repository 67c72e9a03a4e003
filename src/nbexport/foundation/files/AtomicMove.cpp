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

AtomicMove renamed(const std::wstring& from, const std::wstring& to, unsigned int flags)
{
    if (refused)
        return {.outcome = AtomicMove::Outcome::Unsupported, .error = EINVAL};
    if (::renameat2(AT_FDCWD, toNative(from).c_str(), AT_FDCWD, toNative(to).c_str(), flags) == 0)
        return {};
    const int error = errno;
    // EINVAL: the file system knows no such flag; ENOSYS: the kernel knows no such call.
    const bool unsupported = error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
    return {.outcome = unsupported ? AtomicMove::Outcome::Unsupported : AtomicMove::Outcome::Failed, .error = error};
}

} // namespace

AtomicMove exchange(const std::wstring& first, const std::wstring& second)
{
    return renamed(first, second, RENAME_EXCHANGE);
}

AtomicMove moveUnlessTaken(const std::wstring& from, const std::wstring& to)
{
    return renamed(from, to, RENAME_NOREPLACE);
}

AtomicMove moveOrLinkUnlessTaken(const std::wstring& from, const std::wstring& to)
{
    const AtomicMove moved = moveUnlessTaken(from, to);
    if (!moved.unsupported())
        return moved;
    const std::string source = toNative(from).native();
    const std::string target = toNative(to).native();
    if (::link(source.c_str(), target.c_str()) != 0) {
        const int error = errno;
        // EPERM: the file system knows no second name of a file.
        const bool unsupported = error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
        return {.outcome = unsupported ? AtomicMove::Outcome::Unsupported : AtomicMove::Outcome::Failed,
                .error = error};
    }
    if (::unlink(source.c_str()) == 0)
        return {};
    const int error = errno;
    // The second name goes again, so that nothing changed.
    ::unlink(target.c_str());
    return {.outcome = AtomicMove::Outcome::Failed, .error = error};
}

void Testing::refuseAtomicMoves(bool refuse)
{
    refused = refuse;
}

} // namespace Varnholt::Stratavox::Filesystem
