#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {

/// A new file that several threads may write at once, each at offsets of its own.
///
/// The page cache takes a buffered write one page at a time, and with fresh pages that is the slow part, so one file
/// written in parts side by side is written several times faster than by one thread.
class PositionalFile
{
public:
    /// Creates the file, or empties one that is there. `isOpen` tells whether that worked.
    explicit PositionalFile(const std::wstring& path);
    ~PositionalFile();
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }

    /// Writes all `size` bytes at `offset`, or returns false.
    bool writeAt(std::uint64_t offset, const void* source, std::size_t size) const;
    /// True when the file was open and closes without an error.
    bool close();

private:
    int m_descriptor;
};

} // namespace Varnholt::Stratavox
