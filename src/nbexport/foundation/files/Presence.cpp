/*
 * Sorts looks at a path into present, missing and unknown, and builds the search for an unused
 * name on that.
 */
#include <nbexport/foundation/files/Presence.h>

#include <nbexport/foundation/files/FileIdentity.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Varnholt::Stratavox::Filesystem {

Presence Presence::afterFailure(int error)
{
    const bool missing = error == ENOENT || error == ENOTDIR;
    // Any other code, such as EACCES, proves nothing about the path and counts as unknown.
    return {.state = missing ? State::Missing : State::Unknown, .isFile = false, .error = error};
}

std::string Presence::cause() const
{
    return std::strerror(error);
}

Presence presence(const std::wstring& path)
{
    FileIdentity unused;
    return fileIdentity(path, unused);
}

NameLook firstUnusedName(const std::function<std::wstring(int)>& nameAt)
{
    for (int number = 0;; ++number) {
        std::wstring path = nameAt(number);
        // An unknown result ends the search too, or a failing disk could keep it running for ever.
        // The caller must therefore check `found` before using the name.
        if (const Presence found = presence(path); !found.present())
            return {.path = std::move(path), .found = found};
    }
}

} // namespace Varnholt::Stratavox::Filesystem
