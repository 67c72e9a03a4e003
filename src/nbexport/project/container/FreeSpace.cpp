#include <nbexport/project/container/FreeSpace.h>

#include <nbexport/foundation/files/Filesystem.h>

#include <fmt/format.h>

namespace Varnholt::Stratavox::Project {

std::string lackOfSpace(const std::wstring& folder, std::uint64_t bytes)
{
    const std::optional<std::uint64_t> free = Filesystem::freeSpace(folder);
    if (!free || *free >= bytes)
        return {};
    return fmt::format("it needs {} bytes of free space in the temporary folder, which has {}", bytes, *free);
}

} // namespace Varnholt::Stratavox::Project
