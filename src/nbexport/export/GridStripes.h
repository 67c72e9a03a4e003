#pragma once

#include <nbexport/engine/scan/SphericalScanReader.h>
#include <nbexport/foundation/geometry/NBRotationMatrix.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// Neighbouring columns of a spherical grid, each with a cell for every row of the grid.
struct GridStripe
{
    using Cell = Formats::SphericalScanReader::RawSphericalPixel;

    std::uint64_t tileColumn = 0; ///< The column of tiles that the stripe lies in.
    std::uint64_t firstColumn = 0;
    std::vector<std::vector<Cell>> columns;
    bool isRead = false; ///< False when the file could no longer be read; the cells are then incomplete.
};

/// A stripe never has more columns than this, nor more cells than `kMostStripeCells`, but it has at least one column.
/// A file chooses its tile size, so a grid is taken in stripes and never a whole column of tiles at once: the memory
/// that a grid costs stays the same however wide its tiles claim to be.
inline constexpr std::uint64_t kMostStripeColumns = 256;
inline constexpr std::uint64_t kMostStripeCells = std::uint64_t{1} << 20;

/// Hands the whole grid of a reader that has loaded to `write`, stripe by stripe from the first column on, while the
/// next stripe is decoded on the worker pool. Two stripes exist at a time. Each cell is scaled by `scale`, a matrix
/// that may differ from axis to axis, in the scanner's frame. `write` runs on the calling thread; when it answers
/// false, so does this, and the remaining stripes are dropped.
bool writeGridStripes(const Formats::SphericalScanReader& reader, const NBRotationMatrix& scale,
                      const std::function<bool(const GridStripe&)>& write);

} // namespace Varnholt::Stratavox::Export
