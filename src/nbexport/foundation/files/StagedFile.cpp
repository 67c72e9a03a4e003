#include <nbexport/foundation/files/StagedFile.h>

#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/NativeRemoval.h>
#include <nbexport/foundation/files/Presence.h>

#include <cerrno>

namespace Varnholt::Stratavox {
namespace {

std::wstring stagingPathFor(const std::wstring& target)
{
    // One look: two could disagree, and a look that fails proves no device. Writing into the target itself would then
    // leave an earlier file half overwritten by a write that fails.
    if (const Filesystem::Presence found = Filesystem::presence(target); found.present() && !found.isFile)
        return target;
    return Filesystem::combine(Filesystem::parentPath(target), NBUUID().getWString() + L".part");
}

} // namespace

StagedFile::StagedFile(const std::wstring& target)
    : m_target(Filesystem::behindLinks(target)),
      m_path(stagingPathFor(m_target)),
      m_nativePath(m_path == m_target ? std::string() : Filesystem::toNative(m_path).native())
{}

StagedFile::~StagedFile()
{
    // After a commit, nothing is there any more.
    if (!m_nativePath.empty())
        Filesystem::removeOwnNative(m_nativePath.c_str());
}

bool StagedFile::commit()
{
    if (m_path == m_target) {
        if (!Filesystem::isDirectory(m_target))
            return true;
        errno = EISDIR;
        return false;
    }
    return Filesystem::rename(m_path, m_target);
}

} // namespace Varnholt::Stratavox
