#include <nbexport/foundation/files/Presence.h>

#include <nbexport/foundation/files/FileIdentity.h>

#include <cerrno>
#include <cstring>

namespace Varnholt::Stratavox::Filesystem {

Presence Presence::afterFailure(int error)
{
    const bool missing = error == ENOENT || error == ENOTDIR;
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

} // namespace Varnholt::Stratavox::Filesystem
