#pragma once

#include <string>

namespace Varnholt::Stratavox::Filesystem {

/// How a move that the system makes in one step ended.
struct AtomicMove
{
    enum class Outcome
    {
        Done,
        /// The file system, or the system, cannot make this move in one step; nothing changed.
        Unsupported,
        /// It was refused for `error`, such as EEXIST when the target of `moveUnlessTaken` is there; nothing changed.
        Failed,
    };

    bool done() const { return outcome == Outcome::Done; }
    bool unsupported() const { return outcome == Outcome::Unsupported; }

    Outcome outcome = Outcome::Done;
    /// The system's error code, unless done.
    int error = 0;
};

/// Swaps two files of one file system in one step: each path then names the file that the other one named, and no
/// moment is seen at which either path is empty. Links are swapped, not followed.
AtomicMove exchange(const std::wstring& first, const std::wstring& second);

/// Moves `from` to `to` in one step, unless anything, even a link, is at `to`: then it is `Failed` with EEXIST.
AtomicMove moveUnlessTaken(const std::wstring& from, const std::wstring& to);

/// The same for a file, also where the file system cannot refuse to replace in a move (some network and older file
/// systems): there `to` becomes a second name of the file, which is refused on a taken name as well, and then `from` is
/// removed. For a moment both names are there. `Unsupported` only where the file system can do neither; `from` then
/// stays where it was.
AtomicMove moveOrLinkUnlessTaken(const std::wstring& from, const std::wstring& to);

} // namespace Varnholt::Stratavox::Filesystem
