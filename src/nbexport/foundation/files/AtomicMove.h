#pragma once

#include <string>

namespace Varnholt::Stratavox::Filesystem {

/// How a move that never replaces, or an exchange, ended.
struct AtomicMove
{
    enum class Outcome
    {
        Done,
        /// The file system, or the system, cannot make this move without the risk of replacing; nothing changed.
        Unsupported,
        /// It was refused for `error`, such as EEXIST when the target of `moveUnlessTaken` is there, or EXDEV when the
        /// two paths lie on different file systems; nothing changed.
        Failed,
    };

    bool done() const { return outcome == Outcome::Done; }
    bool unsupported() const { return outcome == Outcome::Unsupported; }

    Outcome outcome = Outcome::Done;
    /// The system's error code, unless done; when done with `fromStays`, why the old name could not be removed.
    int error = 0;
    /// Done by a second name, but the old one could not be removed afterwards and still leads to the file.
    bool fromStays = false;
};

/// Swaps two files of one file system in one step: each path then names the file that the other one named, and no
/// moment is seen at which either path is empty. Links are swapped, not followed.
AtomicMove exchange(const std::wstring& first, const std::wstring& second);

/// Moves `from` to `to` unless anything, even a link, is at `to`: then it is `Failed` with EEXIST. Nothing at `to` is
/// ever replaced. Where the file system cannot refuse to replace within a rename, the file gets `to` as a second name,
/// which the system refuses on a name that is taken, and then loses `from`: both names lead to it for that moment, so
/// `from` must be a name of the caller's own that nothing else takes meanwhile. `Unsupported` where neither can be
/// done, such as on a file system without second names.
AtomicMove moveUnlessTaken(const std::wstring& from, const std::wstring& to);
/// The same by the system's own paths, for a caller that must not allocate.
AtomicMove moveUnlessTakenNative(const char* from, const char* to) noexcept;

} // namespace Varnholt::Stratavox::Filesystem
