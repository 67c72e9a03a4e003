#pragma once

#include <nbexport/engine/scan/SphericalModel.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Varnholt::Stratavox {

namespace IO {
class NBIOSource;
}

namespace Formats {

/// Says what is wrong with an .nbc file.
struct InvalidNbc : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/// The fixed header of an .nbc file (see docs/structured-scans.md).
struct NbcHeader
{
    /// Reads from a source that stands at its start. Throws `InvalidNbc`.
    static NbcHeader read(IO::NBIOSource& source);

    std::array<std::uint32_t, 4> reservedWords{};
    SphericalModel model;
    std::uint32_t tileSize = 0; ///< Cells along one side.
    double rangeScale = 0;      ///< Metres per stored unit.
    double angleScale = 0;      ///< Radians per stored unit.
    std::array<double, 16> matrix{};
};

struct NbcTile
{
    std::uint64_t position = 0;
    std::array<std::uint16_t, 4> planeSizes{}; ///< Compressed: ranges, azimuth and elevation offsets, intensities.
    std::uint16_t cellCount = 0;
    std::uint8_t flags = 0;
    std::array<double, 6> bounds{};
};

/// Where everything lies in an .nbc file. Every block that it names is inside the file.
struct NbcLayout
{
    /// Reads the header and the tile table from a source that stands at its start. Throws `InvalidNbc`.
    static NbcLayout read(IO::NBIOSource& source);

    NbcHeader header;
    std::uint64_t tileColumns = 0;
    std::uint64_t tileRows = 0;
    std::vector<NbcTile> tiles; ///< Column by column.
    std::uint64_t jpegPosition = 0;
    std::uint32_t jpegSize = 0;
};

} // namespace Formats
} // namespace Varnholt::Stratavox
