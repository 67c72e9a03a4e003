#pragma once

#include <functional>
#include <string>

namespace Varnholt::Stratavox::Filesystem {

/// What a look at a path found. Only what the system calls missing is missing: a path that cannot be examined, for a
/// failing disk, want of memory, a link that may not be followed or a loop of links, may well lead to a file, and
/// nothing may be concluded from it.
struct Presence
{
    enum class State
    {
        Present,
        Missing, ///< The system says that nothing is there (ENOENT), or that a folder on the way is none (ENOTDIR).
        Unknown, ///< The system cannot tell; `error` says why.
    };

    /// Missing or unknown, as the system's error code says.
    static Presence afterFailure(int error);

    bool present() const { return state == State::Present; }
    bool missing() const { return state == State::Missing; }
    bool unknown() const { return state == State::Unknown; }
    /// The system's words for `error`, for a message.
    std::string cause() const;

    State state = State::Missing;
    /// Whether what is there is a regular file.
    bool isFile = false;
    /// The system's error code, unless present.
    int error = 0;
};

/// Behind links. Touches nothing.
Presence presence(const std::wstring& path);

/// A name for a new file, and what a look at it found.
struct NameLook
{
    std::wstring path;
    /// Missing: the name is free. Unknown: the look failed, and the name may well be that of a file that must stay.
    Presence found;
};

/// The first of `nameAt(0)`, `nameAt(1)`, ... that names nothing present.
NameLook firstUnusedName(const std::function<std::wstring(int)>& nameAt);

} // namespace Varnholt::Stratavox::Filesystem
