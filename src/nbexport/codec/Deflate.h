#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace Varnholt::Stratavox {

/// Packs bytes into raw deflate streams, without a zlib or gzip wrapper, as zip entries hold them: zlib's default
/// level, window and memory. One stream after another through `start`, so that zlib's state is made once.
///
/// zlib's state comes from `operator new` without throwing: memory that runs out ends a call with false and
/// `ranOutOfMemory`, never an exception. For one thread at a time.
class Deflater
{
public:
    /// Takes each block of packed bytes as it is made, and answers whether it could keep it.
    using Output = std::function<bool(std::span<const std::uint8_t> packed)>;

    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    /// Begins a new stream, dropping whatever an earlier one had not finished. False when memory ran out.
    [[nodiscard]] bool start();
    /// Packs `bytes`, handing what is made to `output`; with `finish`, also what is left, and ends the stream. False
    /// when memory ran out, when `output` did not keep a block, or when zlib refused; the stream is then unusable until
    /// the next `start`.
    [[nodiscard]] bool pack(std::span<const std::uint8_t> bytes, bool finish, const Output& output);

    /// Whether the last call failed for want of memory.
    bool ranOutOfMemory() const { return m_ranOutOfMemory; }
    /// zlib's guess, once a stream has ended, that what it packed is text.
    bool looksLikeText() const;
    /// The CRC-32 of what the stream was given so far, as zip and gzip keep it.
    std::uint32_t crc() const { return m_crc; }

private:
    struct Stream;

    bool failed(bool outOfMemory);

    std::unique_ptr<Stream> m_stream;
    bool m_ranOutOfMemory = false;
    std::uint32_t m_crc = 0;
};

} // namespace Varnholt::Stratavox
