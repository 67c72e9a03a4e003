/*
 * Unpacks a complete zlib stream in one call into memory the caller already owns, with zlib's
 * working state taken from TBB's scalable allocator. Only a stream that reaches its end within the
 * target counts as success; any other result is thrown.
 */
#include <nbexport/codec/Inflate.h>

#include <fmt/format.h>
#include <oneapi/tbb/scalable_allocator.h>

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Varnholt::Stratavox {
namespace {

uInt clampedLength(std::size_t size)
{
    // zlib counts in uInt, so a longer buffer is offered only up to that limit instead of wrapping
    // to a small number.
    return static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
}

} // namespace

std::size_t inflateBuffer(const void* source, std::size_t sourceSize, void* target, std::size_t targetSize)
{
    z_stream stream{};
    stream.zalloc = [](voidpf, uInt items, uInt size) { return scalable_malloc(std::size_t{items} * size); };
    stream.zfree = [](voidpf, voidpf address) { scalable_free(address); };
    if (inflateInit(&stream) != Z_OK)
        throw "Could initialize compression engine!";

    // zlib refuses a null target, which is what an empty vector has.
    Bytef nowhere = 0;
    stream.next_in = static_cast<const Bytef*>(source);
    stream.avail_in = clampedLength(sourceSize);
    stream.next_out = targetSize > 0 ? static_cast<Bytef*>(target) : &nowhere;
    stream.avail_out = clampedLength(targetSize);
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    // Releases zlib's state before the result is judged, so the throw below does not leak it.
    inflateEnd(&stream);

    if (result != Z_STREAM_END) {
        std::fputs(fmt::format("ZLIB error: {}\n", result).c_str(), stderr);
        throw "Error inflating buffer!";
    }
    return produced;
}

} // namespace Varnholt::Stratavox
