#pragma once

#include <nbexport/foundation/LargeBuffer.h>

#include <span>

namespace Varnholt::Stratavox {

/// An image in one block, top row first, three bytes (red, green, blue) per pixel. By default it is empty.
class RgbImage
{
public:
    static constexpr std::size_t kBytesPerPixel = 3;

    RgbImage() = default;
    /// All black. Neither side is 0.
    RgbImage(std::size_t width, std::size_t height)
        : m_rowSize(width * kBytesPerPixel), m_height(height), m_pixels(makeLargeBuffer(m_rowSize * height))
    {}

    bool isEmpty() const { return !m_pixels; }

    /// Empty below the last row.
    std::span<std::uint8_t> row(std::size_t index) { return rowAt(index); }
    std::span<const std::uint8_t> row(std::size_t index) const { return rowAt(index); }

private:
    std::span<std::uint8_t> rowAt(std::size_t index) const
    {
        return m_pixels && index < m_height ? std::span(&m_pixels[index * m_rowSize], m_rowSize)
                                            : std::span<std::uint8_t>();
    }

    std::size_t m_rowSize = 0;
    std::size_t m_height = 0;
    LargeBuffer m_pixels;
};

} // namespace Varnholt::Stratavox
