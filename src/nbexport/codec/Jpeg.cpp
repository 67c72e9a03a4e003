/*
 * Reads and writes JPEG images through libjpeg, whose fatal errors leave by a long jump rather
 * than a return. A shared wrapper owns the codec's state, catches that jump and keeps the reason;
 * each operation is a lambda handed to it, with files and results held outside that lambda. The
 * decoders reduce their targets to a function from row number to row bytes and share one routine,
 * and the writer for a single block delegates to the writer for separate rows.
 */
#include <nbexport/codec/Jpeg.h>

#include <nbexport/foundation/files/OutputFile.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

// clang-format off
#include <jpeglib.h>
#include <jerror.h> // Needs the configuration that jpeglib.h brings.
// clang-format on

namespace Varnholt::Stratavox {
namespace {

constexpr int kQuality = 98;

/// A libjpeg compressor or decompressor that prints nothing and turns a fatal error into a false result.
template <class Info>
class Codec
{
public:
    Codec()
    {
        m_info.err = jpeg_std_error(&m_errors);
        // The handlers capture nothing, so this pointer is how they find their codec, which must
        // therefore stay at its address. Creating the compressor or decompressor clears the
        // structure but keeps this pointer and `err`.
        m_info.client_data = this;
        m_errors.error_exit = [](j_common_ptr info) {
            // The library raises this right after the write that failed, which leaves its reason behind.
            if (info->err->msg_code == JERR_FILE_WRITE)
                of(info).m_error = errno;
            // Its own allocations leave no reason: they fail only for want of memory.
            if (info->err->msg_code == JERR_OUT_OF_MEMORY)
                of(info).m_error = ENOMEM;
            // libjpeg expects this handler not to return, so control goes back to the `setjmp` in
            // `run`, which is still active while `steps` works.
            std::longjmp(of(info).m_onError, 1);
        };
        m_errors.emit_message = [](j_common_ptr info, int) {
            // libjpeg only warns when the data ends early and makes up the rest, so the warning is
            // remembered and turns the result of `run` false even if `steps` got to its end.
            of(info).m_ranOutOfData |= info->err->msg_code == JWRN_JPEG_EOF;
        };
    }
    // Works even when `steps` never created the codec: `m_info` starts zeroed, and jpeg_destroy
    // skips the release when there is no memory manager.
    ~Codec() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&m_info)); }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    /// An error leaves `steps` by a long jump, so they must not own anything that has a destructor.
    template <class Steps>
    bool run(Steps steps)
    {
        if (setjmp(m_onError) != 0)
            return false;
        return steps(m_info) && !m_ranOutOfData;
    }

    /// The errno of the file write that ended `run`, ENOMEM when memory ran out, or 0.
    int error() const { return m_error; }

private:
    static Codec& of(j_common_ptr info) { return *static_cast<Codec*>(info->client_data); }

    Info m_info{};
    jpeg_error_mgr m_errors{};
    std::jmp_buf m_onError{};
    bool m_ranOutOfData = false;
    int m_error = 0;
};

void readHeader(jpeg_decompress_struct& info, const std::uint8_t* data, std::uint32_t length)
{
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, length);
    jpeg_read_header(&info, TRUE);
}

using RowTarget = std::function<std::span<std::uint8_t>(std::size_t row)>;

// A row may be longer than needed: 100 pixels ask for 300 bytes or more. Height is checked the
// same way, so `rowAt` must answer an empty span past its last row.
bool fits(const jpeg_decompress_struct& info, const RowTarget& rowAt)
{
    for (std::size_t row = 0; row < info.image_height; ++row) {
        if (rowAt(row).size() < info.image_width * RgbImage::kBytesPerPixel)
            return false;
    }
    return true;
}

/// Sets `error`, where given, as the codec's error.
void report(int codecError, int* error)
{
    if (error != nullptr)
        *error = codecError;
}

bool decodeInto(const RowTarget& rowAt, const std::uint8_t* data, std::uint32_t length, int* error)
{
    Codec<jpeg_decompress_struct> codec;
    const bool decoded = codec.run([&](jpeg_decompress_struct& info) {
        readHeader(info, data, length);
        if (!fits(info, rowAt))
            return false;

        // Set after the header is read, which picks a default, and before decompression starts,
        // which acts on it. Otherwise a grey image would come out with one byte per pixel, not the
        // three that `fits` counts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rowAt(info.output_scanline).data();
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        return true;
    });
    report(codec.error(), error);
    return decoded;
}

} // namespace

std::optional<ImageSize> readJpegSize(const std::uint8_t* data, std::uint32_t length, int* error)
{
    ImageSize size;
    Codec<jpeg_decompress_struct> codec;
    const bool read = codec.run([&](jpeg_decompress_struct& info) {
        readHeader(info, data, length);
        size = {info.image_width, info.image_height};
        return true;
    });
    report(codec.error(), error);
    return read ? std::optional(size) : std::nullopt;
}

bool decodeJpeg(const std::uint8_t* data, RgbRows& rows, std::uint32_t length, int* error)
{
    const auto rowAt = [&](std::size_t row) { return row < rows.size() ? rows[row] : std::span<std::uint8_t>(); };
    return decodeInto(rowAt, data, length, error);
}

bool decodeJpeg(const std::uint8_t* data, RgbImage& image, std::uint32_t length, int* error)
{
    return decodeInto([&](std::size_t row) { return image.row(row); }, data, length, error);
}

bool writeJpegFile(const std::wstring& path, const std::uint8_t* pixels, std::uint32_t height, std::uint32_t width)
{
    // The std::size_t constant comes first, so the product is not computed in 32 bits where
    // std::size_t is wider. At width 4, row 2 begins at byte 24.
    return writeJpegFile(
        path, [&](std::uint32_t row) { return pixels + RgbImage::kBytesPerPixel * width * row; }, height, width);
}

bool writeJpegFile(const std::wstring& path, const JpegRowSource& rowAt, std::uint32_t height, std::uint32_t width,
                   const std::function<bool()>& stop, int* error)
{
    int ignored = 0;
    int& failed = error != nullptr ? *error : ignored;
    failed = 0;
    if (height == 0 || width == 0)
        return false;
    OutputFile file(path);
    if (file.get() == nullptr) {
        failed = errno;
        return false;
    }

    Codec<jpeg_compress_struct> codec;
    const bool encoded = codec.run([&](jpeg_compress_struct& info) {
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file.get());
        info.image_width = width;
        info.image_height = height;
        info.input_components = RgbImage::kBytesPerPixel;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, kQuality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < height) {
            if (stop && stop())
                return false;
            // libjpeg's row type is not const, though the compressor only reads the pixels.
            auto* row = const_cast<JSAMPROW>(rowAt(info.next_scanline));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        return true;
    });
    // The file is closed even after a failure or a stop. A failed close sets the error only when
    // the codec left none, so that the first cause is the one reported.
    failed = codec.error();
    const bool closed = file.close();
    if (!closed && failed == 0)
        failed = errno;
    return closed && encoded;
}

} // namespace Varnholt::Stratavox
