#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Varnholt::Stratavox {

/// Fills in the pixel at a column and a row; row 0 is the top.
using PngPixelSource = std::function<void(const std::uint64_t& column, const std::uint64_t& row, std::uint8_t& red,
                                          std::uint8_t& green, std::uint8_t& blue, std::uint8_t& alpha)>;

/// Writes an 8-bit RGBA image, asking for its pixels row by row. False for an empty image, on any error or warning of
/// the codec, when the file cannot be written in full, and when `stop`, asked before each row, answers true; what was
/// written then stays. `error`, where given, is set to the errno of the open, write or close that failed, to ENOMEM
/// when memory ran out, or to 0 when the system did not fail.
bool writePngFile(const std::wstring& path, int height, int width, const PngPixelSource& pixelAt,
                  const std::function<bool()>& stop = {}, int* error = nullptr);

} // namespace Varnholt::Stratavox
