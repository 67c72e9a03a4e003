/*
 * Checks a path for bytes that could not be decoded and words the refusal to follow a file's name
 * in a message.
 */
#include <nbexport/foundation/files/RecordedPath.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>

namespace Varnholt::Stratavox::Filesystem {

std::string whyNotRecordable(const std::wstring& path, std::string_view document)
{
    if (!holdsUndecodedBytes(path))
        return {};
    // The last part is tested first, so it is the one blamed when a folder is undecodable too.
    const std::string_view which = holdsUndecodedBytes(filename(path)) ? "its name" : "the name of a folder above it";
    return std::string(which).append(" is no UTF-8 and cannot be recorded in ").append(document);
}

} // namespace Varnholt::Stratavox::Filesystem
