#include <nbexport/project/container/ZipBytes.h>

#include <nbexport/foundation/files/NBMemoryMapFile.h>

#include <fmt/format.h>

#include <cerrno>

namespace Varnholt::Stratavox::Project {

Extraction readArchiveBytes(const NBMemoryMapFile& archive, std::uint64_t offset, void* target, std::size_t size,
                            const char* what)
{
    const std::uint64_t end = archive.getFileSize();
    if (offset > end || size > end - offset)
        return Extraction::damaged(fmt::format("{} would lie beyond the end of the file", what));
    errno = 0;
    if (archive.readAt(offset, target, size))
        return {};
    // No error code when the file has become shorter since it was opened.
    return errno == 0 ? Extraction::notPossible(fmt::format("{} cannot be read, as the file has become shorter", what))
                      : Extraction::notPossibleForSystemReason(fmt::format("{} cannot be read", what));
}

} // namespace Varnholt::Stratavox::Project
