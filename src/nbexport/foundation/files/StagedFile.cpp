#include <nbexport/foundation/files/StagedFile.h>

#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>

namespace Varnholt::Stratavox {
namespace {

/// Writing to a link is meant to change the file behind it.
std::wstring behindLinks(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(Filesystem::toNative(path), error);
    return error ? path : Filesystem::fromNative(resolved);
}

std::wstring stagingPathFor(const std::wstring& target)
{
    if (Filesystem::exists(target) && !Filesystem::isFile(target))
        return target;
    return Filesystem::combine(Filesystem::parentPath(target), NBUUID().getWString() + L".part");
}

} // namespace

StagedFile::StagedFile(const std::wstring& target) : m_target(behindLinks(target)), m_path(stagingPathFor(m_target)) {}

StagedFile::~StagedFile()
{
    if (m_path != m_target)
        Filesystem::remove(m_path);
}

bool StagedFile::commit()
{
    if (m_path == m_target)
        return !Filesystem::isDirectory(m_target);
    return Filesystem::rename(m_path, m_target);
}

} // namespace Varnholt::Stratavox
