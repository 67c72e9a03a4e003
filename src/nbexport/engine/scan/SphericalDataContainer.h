#pragma once

#include <nbexport/codec/Jpeg.h>
#include <nbexport/engine/scan/SphericalModel.h>

#include <span>

namespace Varnholt::Stratavox {

/// The pixels of a structured scan, one per grid cell, in the orientation of the scan's own colour image.
struct SphericalDataContainer
{
    static constexpr std::size_t kBytesPerPixel = 3;

    /// The red, green and blue bytes of a row. Where the image is smaller than the grid, a line is short or empty.
    std::span<const std::uint8_t> line(std::uint64_t row) const
    {
        return row < lines.size() ? lines[row] : std::span<const std::uint8_t>();
    }

    SphericalModel model;
    RgbRows lines; ///< Never more or longer than the grid; none for a scan without colour.
};

} // namespace Varnholt::Stratavox
