#pragma once

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativeRemoval.h>

#include <cerrno>
#include <string>

namespace Varnholt::Stratavox {

/// A new private folder in the system's temporary folder, removed with all it holds when this object goes.
class TemporaryFolder
{
public:
    /// `name` starts the folder's name.
    explicit TemporaryFolder(const std::wstring& name)
    {
        if (!Filesystem::createTempDirectory(m_path, m_nativePath, name))
            m_error = errno;
    }
    /// Allocates nothing, as `remove`. What cannot be removed is named in the log, with the system's reason.
    ~TemporaryFolder()
    {
        if (!remove())
            Filesystem::removeOwnTreeNative(m_nativePath.c_str());
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// Empty when the folder could not be created, and after it was removed.
    const std::wstring& path() const { return m_path; }
    /// The system's reason why the folder could not be created; 0 when it was.
    int error() const { return m_error; }

    /// Removes the folder now, for a caller that wants to know whether that worked. It allocates nothing, so that it
    /// works when memory has run out, and needs no file descriptor while the folder is empty.
    bool remove() noexcept
    {
        if (!m_path.empty() && Filesystem::removeTreeNative(m_nativePath.c_str())) {
            m_path.clear();
            m_nativePath.clear();
        }
        return m_path.empty();
    }

private:
    std::wstring m_path;
    std::string m_nativePath;
    int m_error = 0;
};

} // namespace Varnholt::Stratavox
