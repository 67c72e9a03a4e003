#pragma once

#include <nbexport/foundation/files/NBIOSource.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>

#include <cerrno>
#include <string>

namespace Varnholt::Stratavox::IO {

/// The bytes of a file. Its size is the one it had when it was opened.
class BinaryFileSource : public NBIOSource
{
public:
    /// Has failed from the start when the path leads to no regular file that can be read.
    explicit BinaryFileSource(const std::wstring& path) : m_file(path)
    {
        m_failed = !m_file.createFileHandleOnlyRead();
        m_openError = m_failed ? errno : 0;
    }

    std::streampos tell() const override { return static_cast<std::streamoff>(m_file.getFilePointer()); }
    void seek(const std::streampos& position) override
    {
        m_failed = m_failed || !m_file.setFilePointer(static_cast<std::uint64_t>(position));
    }
    void read(char* target, std::streamsize count) override
    {
        if (m_failed || m_file.readFile(target, static_cast<std::size_t>(count)))
            return;
        m_failed = true;
        m_readError = errno;
    }
    bool fail() const override { return m_failed; }
    int readError() const override { return m_readError; }
    /// The system's reason, an `errno` value, why the file did not open; 0 when it did, or the system gave none.
    int openError() const { return m_openError; }
    std::streampos size() const override { return static_cast<std::streamoff>(m_file.getFileSize()); }

private:
    NBMemoryMapFile m_file;
    bool m_failed = false;
    int m_openError = 0;
    int m_readError = 0;
};

} // namespace Varnholt::Stratavox::IO
