#pragma once

#include <nbexport/foundation/geometry/NBBox.h>

#include <cstdint>

namespace Varnholt::Stratavox {

/// Numbers the cells of a cubic grid along the Morton curve. Of each three bits of a code the lowest is X's, then Y's,
/// then Z's. A cell includes its lower faces; a position beyond the grid counts to the nearest cell.
class NBMortonCodeHelper
{
public:
    static constexpr unsigned kMaxDepth = 21;

    /// A grid from `min` on, of 2^`depth` cells per axis (at most 2^21), each with edges of length `resolution`.
    /// Without a positive resolution every position lies in cell 0.
    NBMortonCodeHelper(const NBVector3d& min, double resolution, unsigned depth = kMaxDepth);

    /// The finest cell edge with which a full-depth grid still covers `box`, its upper faces included. Always positive.
    static double calculateResolution64Bit(const NBBox& box);

    const NBVector3d& getMin() const { return m_min; }
    double getResolution() const { return m_resolution; }

    std::uint64_t pointToCode64(const NBVector3d& point) const
    {
        return cellToCode64(cellAt(point.x - m_min.x), cellAt(point.y - m_min.y), cellAt(point.z - m_min.z));
    }
    /// Each index must be below 2^21.
    static constexpr std::uint64_t cellToCode64(std::uint32_t x, std::uint32_t y, std::uint32_t z)
    {
        return spreadBits(x) | spreadBits(y) << 1 | spreadBits(z) << 2;
    }
    /// The minimum corner of the cell with this code.
    NBVector3d code64ToPoint(std::uint64_t code) const
    {
        return m_min + NBVector3d(gatherBits(code), gatherBits(code >> 1), gatherBits(code >> 2)) * m_resolution;
    }

private:
    std::uint32_t cellAt(double offset) const
    {
        // Dividing, unlike multiplying by the inverse, puts a position on a cell's face into the cell above it.
        const double cell = offset / m_resolution;
        return cell > 0 ? static_cast<std::uint32_t>(std::min(cell, m_lastCell)) : 0;
    }

    static constexpr std::uint64_t spreadBits(std::uint64_t bits)
    {
        bits = (bits | bits << 32) & 0x001F00000000FFFF;
        bits = (bits | bits << 16) & 0x001F0000FF0000FF;
        bits = (bits | bits << 8) & 0x100F00F00F00F00F;
        bits = (bits | bits << 4) & 0x10C30C30C30C30C3;
        return (bits | bits << 2) & 0x1249249249249249;
    }

    static constexpr std::uint32_t gatherBits(std::uint64_t bits)
    {
        bits &= 0x1249249249249249;
        bits = (bits | bits >> 2) & 0x10C30C30C30C30C3;
        bits = (bits | bits >> 4) & 0x100F00F00F00F00F;
        bits = (bits | bits >> 8) & 0x001F0000FF0000FF;
        bits = (bits | bits >> 16) & 0x001F00000000FFFF;
        return static_cast<std::uint32_t>(bits | bits >> 32);
    }

    NBVector3d m_min;
    double m_resolution;
    double m_lastCell;
};

} // namespace Varnholt::Stratavox
