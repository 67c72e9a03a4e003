#pragma once

#include <nbexport/foundation/files/NativePath.h>

#include <cstdio>
#include <string>
#include <utility>

namespace Varnholt::Stratavox {

/// A binary file opened for writing, for C libraries that want a `FILE`.
class OutputFile
{
public:
    explicit OutputFile(const std::wstring& path) : m_file(std::fopen(Filesystem::toNative(path).c_str(), "wbe")) {}
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Null when the file could not be opened.
    std::FILE* get() const { return m_file; }

    /// True when the file was open and every byte has been written.
    bool close()
    {
        if (m_file == nullptr)
            return false;
        const bool written = std::ferror(m_file) == 0;
        return std::fclose(std::exchange(m_file, nullptr)) == 0 && written;
    }

private:
    std::FILE* m_file;
};

} // namespace Varnholt::Stratavox
