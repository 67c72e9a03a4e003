#include <nbexport/codec/Png.h>

#include <nbexport/foundation/files/OutputFile.h>

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace Varnholt::Stratavox {
namespace {

constexpr int kBitDepth = 8;
constexpr int kCompressionLevel = 6;
constexpr std::size_t kChannels = 4;

/// A libpng writer that prints nothing and turns an error or a warning into a false result. Its memory comes through
/// here, so that a failure after an allocation that was refused is known to be one of memory.
class Encoder
{
public:
    Encoder() = default;
    ~Encoder() { png_destroy_write_struct(&m_png, &m_info); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    /// A failure leaves `steps` by a long jump, so they must not own anything that has a destructor. They answer
    /// whether they got to the end.
    template <class Steps>
    bool run(Steps steps)
    {
        if (setjmp(m_onError) != 0)
            return false;
        m_png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, this, fail, fail, this, allocate, release);
        m_info = png_create_info_struct(m_png);
        if (m_info == nullptr)
            return false;
        return steps(m_png, m_info);
    }

    /// Whether the codec was refused memory.
    bool ranOutOfMemory() const { return m_ranOutOfMemory; }

private:
    static void fail(png_structp png, png_const_charp /*message*/)
    {
        std::longjmp(static_cast<Encoder*>(png_get_error_ptr(png))->m_onError, 1);
    }

    static png_voidp allocate(png_structp png, png_alloc_size_t size)
    {
        void* const memory = std::malloc(size);
        if (memory == nullptr)
            static_cast<Encoder*>(png_get_mem_ptr(png))->m_ranOutOfMemory = true;
        return memory;
    }
    static void release(png_structp /*png*/, png_voidp memory) { std::free(memory); }

    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    std::jmp_buf m_onError{};
    bool m_ranOutOfMemory = false;
};

/// Where libpng's bytes go: a file, and the errno of the first write to it that failed.
struct Output
{
    std::FILE* file = nullptr;
    int error = 0;

    static void write(png_structp png, png_bytep data, png_size_t length)
    {
        Output& output = of(png);
        if (std::fwrite(data, 1, length, output.file) == length)
            return;
        output.note(errno);
        png_error(png, "the file cannot be written");
    }

    static void flush(png_structp png)
    {
        Output& output = of(png);
        if (std::fflush(output.file) != 0)
            output.note(errno);
    }

    void note(int failed)
    {
        if (error == 0)
            error = failed;
    }

private:
    static Output& of(png_structp png) { return *static_cast<Output*>(png_get_io_ptr(png)); }
};

void fillRow(std::vector<std::uint8_t>& pixels, std::uint64_t row, const PngPixelSource& pixelAt)
{
    for (std::uint64_t column = 0; column < pixels.size() / kChannels; ++column) {
        std::uint8_t* const pixel = &pixels[column * kChannels];
        pixelAt(column, row, pixel[0], pixel[1], pixel[2], pixel[3]);
    }
}

} // namespace

bool writePngFile(const std::wstring& path, int height, int width, const PngPixelSource& pixelAt,
                  const std::function<bool()>& stop, int* error)
{
    int ignored = 0;
    int& failed = error != nullptr ? *error : ignored;
    failed = 0;
    if (height < 1 || width < 1)
        return false;
    OutputFile file(path);
    if (file.get() == nullptr) {
        failed = errno;
        return false;
    }

    Output output{file.get()};
    std::vector<std::uint8_t> pixels;
    Encoder encoder;
    const bool encoded = encoder.run([&](png_structp png, png_infop info) {
        png_set_write_fn(png, &output, Output::write, Output::flush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kBitDepth,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, kCompressionLevel);
        png_write_info(png, info);
        try {
            pixels.resize(png_get_rowbytes(png, info));
        } catch (const std::bad_alloc&) {
            output.note(ENOMEM);
            return false;
        }
        for (int row = 0; row < height; ++row) {
            if (stop && stop())
                return false;
            fillRow(pixels, static_cast<std::uint64_t>(row), pixelAt);
            png_write_row(png, pixels.data());
        }
        png_write_end(png, info);
        Output::flush(png);
        return output.error == 0;
    });
    if (encoder.ranOutOfMemory())
        output.note(ENOMEM);
    const bool closed = file.close();
    if (!closed)
        output.note(errno);
    failed = output.error;
    return closed && encoded;
}

} // namespace Varnholt::Stratavox
