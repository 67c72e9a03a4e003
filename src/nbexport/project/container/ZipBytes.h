#pragma once

#include <nbexport/project/container/ZipExtraction.h>

#include <cstddef>
#include <cstdint>

namespace Varnholt::Stratavox {
class NBMemoryMapFile;
}

namespace Varnholt::Stratavox::Project {

/// Reads `size` bytes at `offset` of an archive, for the record that `what` names. Damaged when they would lie beyond
/// the end of the file, which proves the archive wrong; `NotPossible` when the system cannot read them, which does not.
Extraction readArchiveBytes(const NBMemoryMapFile& archive, std::uint64_t offset, void* target, std::size_t size,
                            const char* what);

/// Little-endian values read one after another from a block of bytes. Reading past its end gives zeros and turns
/// `ok` false.
class ByteReader
{
public:
    ByteReader(const char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    template <class Value>
    Value read()
    {
        Value value = 0;
        if (!advance(sizeof(Value)))
            return value;
        for (std::size_t i = 0; i < sizeof(Value); ++i) {
            const auto byte = static_cast<unsigned char>(m_bytes[m_position - sizeof(Value) + i]);
            value |= static_cast<Value>(static_cast<Value>(byte) << (8 * i));
        }
        return value;
    }

    /// The next `count` bytes, as a reader of their own.
    ByteReader take(std::size_t count)
    {
        return advance(count) ? ByteReader(m_bytes + m_position - count, count) : ByteReader(nullptr, 0);
    }

    void skip(std::size_t count) { advance(count); }

    bool ok() const { return m_ok; }
    std::size_t remaining() const { return m_size - m_position; }

private:
    bool advance(std::size_t count)
    {
        m_ok = m_ok && count <= remaining();
        m_position = m_ok ? m_position + count : m_size;
        return m_ok;
    }

    const char* m_bytes;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_ok = true;
};

} // namespace Varnholt::Stratavox::Project
