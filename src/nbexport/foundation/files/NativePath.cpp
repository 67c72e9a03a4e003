/*
 * Both directions are a single call into Utf8.h, which relies on the system's native path being a
 * byte string.
 */
#include <nbexport/foundation/files/NativePath.h>

#include <nbexport/foundation/text/Utf8.h>

namespace Varnholt::Stratavox::Filesystem {

std::filesystem::path toNative(std::wstring_view path)
{
    return wideToBytes(path);
}

std::wstring fromNative(const std::filesystem::path& path)
{
    return bytesToWide(path.native());
}

} // namespace Varnholt::Stratavox::Filesystem
