#include <nbexport/foundation/files/NativePath.h>

#include <nbexport/foundation/text/Utf8.h>

namespace Varnholt::Stratavox::Filesystem {

std::filesystem::path toNative(std::wstring_view path)
{
    return wideToUtf8(path);
}

std::wstring fromNative(const std::filesystem::path& path)
{
    return utf8ToWide(path.native());
}

} // namespace Varnholt::Stratavox::Filesystem
