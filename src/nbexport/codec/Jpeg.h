#pragma once

#include <nbexport/codec/RgbImage.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// An image as one vector per row, top row first, three bytes (red, green, blue) per pixel.
using RgbRows = std::vector<std::vector<std::uint8_t>>;

/// No JPEG image is wider or higher.
inline constexpr std::uint32_t kLargestJpegSide = 65'500;

struct ImageSize
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The size that a JPEG image's header states; none when the bytes are no JPEG image, or when memory ran out.
/// `error`, where given, is set to ENOMEM in the latter case, which says nothing of the bytes, and to 0 otherwise.
std::optional<ImageSize> readJpegSize(const std::uint8_t* data, std::uint32_t length, int* error = nullptr);

/// Decodes into the top left corner of rows that the caller has sized. An image that does not fit is refused before
/// anything is decoded. False also when the image is damaged or cut short, and when memory ran out; the rows then keep
/// what was decoded. `error`, where given, is set as by `readJpegSize`.
bool decodeJpeg(const std::uint8_t* data, RgbRows& rows, std::uint32_t length, int* error = nullptr);
bool decodeJpeg(const std::uint8_t* data, RgbImage& image, std::uint32_t length, int* error = nullptr);

/// Writes RGB pixels, top row first, at quality 98. False for an empty image and when the file cannot be written in
/// full; what was written then stays.
bool writeJpegFile(const std::wstring& path, const std::uint8_t* pixels, std::uint32_t height, std::uint32_t width);

/// Answers the pixels of a row, which must last until it is called again.
using JpegRowSource = std::function<const std::uint8_t*(std::uint32_t row)>;

/// The same for an image whose rows do not lie in one block. False also when `stop`, asked before each row, answers
/// true. `error`, where given, is set to the errno of the open, write or close that failed, to ENOMEM when memory ran
/// out, or to 0 when the system did not fail.
bool writeJpegFile(const std::wstring& path, const JpegRowSource& rowAt, std::uint32_t height, std::uint32_t width,
                   const std::function<bool()>& stop = {}, int* error = nullptr);

} // namespace Varnholt::Stratavox
