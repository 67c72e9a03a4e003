#pragma once

#include <nbexport/foundation/text/NBString.h>

#include <cstddef>
#include <cstdint>

namespace Varnholt::Stratavox {

/// Random read access to a large file.
///
/// Blocks are copied straight from the system's page cache instead of through a mapping, so a file that shrinks or
/// vanishes while open gives a false result, never a signal, and what was read does not count as our memory.
class NBMemoryMapFile
{
public:
    explicit NBMemoryMapFile(const NBString& path) : m_path(path.w_str()) {}
    ~NBMemoryMapFile() { close(); }
    NBMemoryMapFile(const NBMemoryMapFile&) = delete;
    NBMemoryMapFile& operator=(const NBMemoryMapFile&) = delete;

    /// Opens the file at offset 0. False when it is missing, unreadable or not a regular file, with the system's reason
    /// in `errno`, or 0 for a file that opened but is no regular file.
    bool createFileHandleOnlyRead();
    void close();
    bool isOpen() const { return m_descriptor >= 0; }

    const std::wstring& getPath() const { return m_path; }
    /// The length in bytes when the file was opened.
    std::uint64_t getFileSize() const { return m_size; }

    /// False, and no move, when the offset lies beyond the end.
    bool setFilePointer(std::uint64_t offset);
    std::uint64_t getFilePointer() const { return m_position; }
    /// Reads exactly `size` bytes at the file pointer and moves it on. False, and no move, as `readAt` is.
    bool readFile(void* target, std::size_t size);

    /// Reads exactly `size` bytes at an offset. Several threads may do so at once. False when the file holds fewer,
    /// or is not open, with `errno` 0: that is the file's fault; or when the system cannot read them, with its reason
    /// in `errno`: that is no proof against the file.
    bool readAt(std::uint64_t offset, void* target, std::size_t size) const;

private:
    std::wstring m_path;
    int m_descriptor = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

} // namespace Varnholt::Stratavox
