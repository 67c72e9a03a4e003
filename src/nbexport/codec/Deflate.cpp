/*
 * Compresses bytes into a raw deflate stream, passes it to a callback in blocks of at most 64 KiB,
 * and keeps a CRC-32 of the input. `start` sets up or resets the zlib state; `pack` may then be
 * called repeatedly, with `finish` on the last call. Failure is reported as false, and
 * `m_ranOutOfMemory` tells a lack of memory from other causes.
 */
#include <nbexport/codec/Deflate.h>

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace Varnholt::Stratavox {
namespace {

/// Negative for a raw stream, without the zlib wrapper.
constexpr int kRawWindowBits = -MAX_WBITS;
/// zlib's own default, which `deflateInit` would take.
constexpr int kMemoryLevel = 8;
constexpr std::size_t kBlockSize = 64 * 1024;
/// zlib counts what it is given in an `unsigned int`.
constexpr std::size_t kLargestInput = std::size_t{1} << 30U;

voidpf allocate(voidpf /*opaque*/, uInt items, uInt size)
{
    // Guards the product where `size_t` has 32 bits: 65536 items of 65536 bytes would wrap to 0.
    // zlib expects null on failure, not an exception, hence `std::nothrow` below.
    if (size != 0 && items > std::numeric_limits<std::size_t>::max() / size)
        return Z_NULL;
    return ::operator new (std::size_t{items} * size, std::nothrow);
}

void release(voidpf /*opaque*/, voidpf address)
{
    ::operator delete(address);
}

} // namespace

struct Deflater::Stream
{
    Stream() = default;
    ~Stream()
    {
        if (initialised)
            deflateEnd(&zlib);
    }
    // zlib's internal state points back to its `z_stream`, so a copy at another address would not
    // work.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    z_stream zlib{};
    bool initialised = false;
    std::array<std::uint8_t, kBlockSize> block{};
};

Deflater::Deflater() = default;
Deflater::~Deflater() = default;

// Returns false in every case, so a caller can note the cause and return in one expression.
bool Deflater::failed(bool outOfMemory)
{
    m_ranOutOfMemory = outOfMemory;
    return false;
}

bool Deflater::start()
{
    m_ranOutOfMemory = false;
    m_crc = 0;
    if (!m_stream) {
        m_stream.reset(new (std::nothrow) Stream);
        if (!m_stream)
            return failed(true);
    }
    z_stream& zlib = m_stream->zlib;
    // A reset keeps zlib's memory and settings, so a further stream needs no new allocation.
    if (m_stream->initialised)
        return deflateReset(&zlib) == Z_OK || failed(false);
    zlib.zalloc = allocate;
    zlib.zfree = release;
    zlib.opaque = Z_NULL;
    const int result =
        deflateInit2(&zlib, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY);
    m_stream->initialised = result == Z_OK;
    return result == Z_OK || failed(result == Z_MEM_ERROR);
}

bool Deflater::pack(std::span<const std::uint8_t> bytes, bool finish, const Output& output)
{
    m_ranOutOfMemory = false;
    if (!m_stream || !m_stream->initialised)
        return failed(false);
    z_stream& zlib = m_stream->zlib;
    std::array<std::uint8_t, kBlockSize>& block = m_stream->block;
    // Runs once even for empty input, so that `finish` without bytes still writes the end of the
    // stream.
    do {
        const std::size_t now = std::min(bytes.size(), kLargestInput);
        zlib.next_in = bytes.data();
        zlib.avail_in = static_cast<uInt>(now);
        // zlib answers a start value for no bytes, whatever it was given.
        if (now > 0)
            m_crc = static_cast<std::uint32_t>(crc32(m_crc, bytes.data(), static_cast<uInt>(now)));
        bytes = bytes.subspan(now);
        // Only the last portion may finish the stream: 2.5 GiB go in as 1, 1 and 0.5 GiB, the
        // first two without a flush.
        const int flush = finish && bytes.empty() ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            zlib.next_out = block.data();
            zlib.avail_out = static_cast<uInt>(block.size());
            const int result = deflate(&zlib, flush);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return failed(result == Z_MEM_ERROR);
            const std::size_t made = block.size() - zlib.avail_out;
            if (made > 0 && !output(std::span(block.data(), made)))
                return failed(false);
            // Room left in the block means that zlib has taken all the input. After an exactly
            // full block one more call is needed; it may make nothing and answer `Z_BUF_ERROR`,
            // which is a normal end when not finishing.
            if (result == Z_STREAM_END || (flush == Z_NO_FLUSH && zlib.avail_out != 0))
                break;
            // Room was left, and nothing could be made of it.
            if (result == Z_BUF_ERROR && made == 0)
                return failed(false);
        }
        if (zlib.avail_in != 0)
            return failed(false);
    } while (!bytes.empty());
    return true;
}

bool Deflater::looksLikeText() const
{
    // zlib makes this guess when it completes its first block, so until then the answer is false.
    return m_stream && m_stream->initialised && m_stream->zlib.data_type == Z_TEXT;
}

} // namespace Varnholt::Stratavox
