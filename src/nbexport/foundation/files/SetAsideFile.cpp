/*
 * Renames an existing file to a unique name in its own folder, and renames it back on destruction
 * unless `discard` came first. An empty `m_aside` records that there was no file to bring back.
 */
#include <nbexport/foundation/files/SetAsideFile.h>

#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>

#include <stdexcept>

namespace Varnholt::Stratavox {

SetAsideFile::SetAsideFile(const std::wstring& path) : m_path(path)
{
    if (!Filesystem::isFile(path))
        return;
    // Behind a link, it is the file that is replaced.
    m_path = Filesystem::behindLinks(path);
    m_aside = Filesystem::combine(Filesystem::parentPath(m_path), NBUUID().getWString() + L".old");
    // When this throws, the destructor does not run, and nothing has been moved that it would have
    // to restore.
    if (!Filesystem::rename(m_path, m_aside))
        throw std::runtime_error(wideToUtf8(path) + ": the file cannot be replaced");
}

SetAsideFile::~SetAsideFile()
{
    if (!m_restore)
        return;
    // With no earlier file, undoing means removing the one made since.
    if (!m_aside.empty())
        Filesystem::rename(m_aside, m_path);
    else if (Filesystem::isFile(m_path))
        Filesystem::remove(m_path);
}

void SetAsideFile::discard()
{
    m_restore = false;
    if (!m_aside.empty())
        Filesystem::remove(m_aside);
}

} // namespace Varnholt::Stratavox
