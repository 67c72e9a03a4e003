/*
 * Decodes PNG and JPEG files, each read whole into memory first, into one common form: a
 * row-by-row list of RGBA pixels.
 */
#include <support/Images.h>

#include <nbexport/codec/Jpeg.h>

#include <png.h>

#include <stdexcept>

namespace Varnholt::Stratavox::Testing {

Image readPng(const std::wstring& path)
{
    const std::string bytes = readFile(path);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // The simplified libpng interface reports the file's own format here. Requiring RGBA at this
    // point means that nothing is converted later: a palette, RGB or 16-bit file is refused.
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0 || png.format != PNG_FORMAT_RGBA)
        throw std::runtime_error("not an 8-bit RGBA PNG file");
    Image image{png.width, png.height, std::vector<NBVector4ub>(std::size_t{png.width} * png.height)};
    // The row stride of 0 stands for tightly packed rows, which is how Image::at() indexes them.
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0)
        throw std::runtime_error("a damaged PNG file");
    return image;
}

Image readJpeg(const std::wstring& path)
{
    const std::string text = readFile(path);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const auto length = static_cast<std::uint32_t>(bytes.size());
    const ImageSize size = readJpegSize(bytes.data(), length).value_or(ImageSize());
    RgbRows rows(size.height, std::vector<std::uint8_t>(std::size_t{size.width} * 3));
    if (!decodeJpeg(bytes.data(), rows, length))
        throw std::runtime_error("not a whole JPEG file");

    Image image{size.width, size.height, {}};
    for (const auto& row : rows) {
        // The decoded rows hold three bytes per pixel; the alpha is filled in as opaque.
        for (std::size_t i = 0; i < row.size(); i += 3)
            image.rgba.emplace_back(row[i], row[i + 1], row[i + 2], 255);
    }
    return image;
}

} // namespace Varnholt::Stratavox::Testing
