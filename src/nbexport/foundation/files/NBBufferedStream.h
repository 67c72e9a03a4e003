#pragma once

#include <nbexport/foundation/files/NativePath.h>

#include <fstream>
#include <locale>
#include <string>
#include <type_traits>
#include <vector>

namespace Varnholt::Stratavox::IO {

/// A binary `std::ofstream` or `std::ifstream` over a wide path, with a large buffer and the classic locale.
///
/// A file that does not open leaves the stream failed; nothing throws. A writer calls `close` and then asks `fail`,
/// since the last bytes reach the disk only then.
template <class Stream>
class NBBufferedStream : public Stream
{
public:
    static constexpr std::size_t kBufferSize = std::is_same_v<Stream, std::ifstream> ? 131'072 : 1'000'000;

    /// `extraMode` is for the likes of `std::ios::app`.
    explicit NBBufferedStream(const std::wstring& path, std::ios::openmode extraMode = {}) : m_buffer(kBufferSize)
    {
        this->imbue(std::locale::classic());
        this->rdbuf()->pubsetbuf(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        this->open(Filesystem::toNative(path), std::ios::binary | extraMode);
    }

    /// The base class would flush only after the buffer is gone.
    ~NBBufferedStream() override { this->rdbuf()->close(); }

    NBBufferedStream(const NBBufferedStream&) = delete;
    NBBufferedStream& operator=(const NBBufferedStream&) = delete;

private:
    std::vector<char> m_buffer;
};

} // namespace Varnholt::Stratavox::IO
