/*
 * Cuts a spherical grid into numbered stripes, decodes them on worker threads and hands them over
 * in order. `StripeLayout` fixes the numbering once, and `decode` derives from a stripe's number
 * alone which tiles to visit and which columns to keep. Read failures travel inside the stripe, so
 * the receiver decides what they mean.
 */
#include <nbexport/export/GridStripes.h>

#include <nbexport/foundation/geometry/VectorMath.h>
#include <nbexport/foundation/threads/PrepareAhead.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Varnholt::Stratavox::Export {
namespace {

using Cell = GridStripe::Cell;
using Formats::SphericalScanReader;

/// A scale that differs from axis to axis changes a cell's direction as well as its range.
Cell scaled(Cell cell, const NBRotationMatrix& scale)
{
    // Doubling x alone turns a cell at azimuth 45 degrees, elevation 0 and range 10 into one at
    // about 26.6 degrees and range 15.8.
    const NBVector3d ray = scale * Math::directionAt(cell.azimuth, cell.elevation);
    cell.range *= ray.length();
    cell.azimuth = std::atan2(ray.y, ray.x);
    cell.elevation = std::atan2(ray.z, std::hypot(ray.x, ray.y));
    return cell;
}

/// Where the stripes lie: the same number in each column of tiles, all as wide as they may be but the last of each.
struct StripeLayout
{
    // With 10000 rows, tiles of 512 and 2000 columns, a stripe is 104 columns wide and a column of
    // tiles takes 5 stripes, the last 96 wide. Beyond 2^20 rows the division gives 0, which the
    // clamp raises to 1.
    explicit StripeLayout(const Formats::NbcLayout& layout)
        : tileSize(layout.header.tileSize),
          columns(layout.header.model.columns()),
          rows(layout.header.model.rows()),
          width(std::clamp(kMostStripeCells / rows, std::uint64_t{1}, kMostStripeColumns)),
          perTileColumn((std::min(tileSize, columns) + width - 1) / width)
    {}

    // Members are initialised in this order, and the later ones are computed from the earlier.
    std::uint64_t tileSize;
    std::uint64_t columns;
    std::uint64_t rows;
    std::uint64_t width;
    std::uint64_t perTileColumn;
};

void decode(const SphericalScanReader& reader, const StripeLayout& stripes, std::uint64_t index,
            const NBRotationMatrix& scale, GridStripe& stripe)
{
    const std::uint64_t tileRows = reader.getLayout().tileRows;
    stripe.tileColumn = index / stripes.perTileColumn;
    const std::uint64_t tileEnd = std::min((stripe.tileColumn + 1) * stripes.tileSize, stripes.columns);
    // In the example of `StripeLayout`, stripe 7 is the third in tile column 1 and begins at 512 +
    // 2 * 104 = 720.
    stripe.firstColumn = stripe.tileColumn * stripes.tileSize + index % stripes.perTileColumn * stripes.width;
    // The last column of tiles may be narrower than the others, and need fewer stripes.
    const std::uint64_t width = std::min(stripes.width, tileEnd - std::min(stripe.firstColumn, tileEnd));
    stripe.columns.resize(width, std::vector<Cell>(stripes.rows));

    const bool isScaled = scale != NBRotationMatrix();
    const std::uint64_t firstColumn = stripe.firstColumn;
    const SphericalScanReader::Visitor keep = [&](const Cell& cell, std::uint64_t column, std::uint64_t row) {
        // The subtraction is unsigned, so a column before the stripe wraps to a huge value and is
        // dropped by the same test.
        if (column - firstColumn < width && row < stripes.rows)
            stripe.columns[column - firstColumn][row] = isScaled ? scaled(cell, scale) : cell;
    };
    std::atomic<bool> allRead = true;
    if (width > 0) {
        // Tiles are numbered down each column of tiles. After one fails, those not yet begun are
        // skipped.
        parallelFor(tileRows, [&](std::size_t tileRow) {
            if (allRead && !reader.visitTile(stripe.tileColumn * tileRows + tileRow, keep,
                                             {.begin = firstColumn, .end = firstColumn + width}))
                allRead = false;
        });
    }
    stripe.isRead = allRead;
}

} // namespace

bool writeGridStripes(const SphericalScanReader& reader, const NBRotationMatrix& scale,
                      const std::function<bool(const GridStripe&)>& write)
{
    if (!reader.isValid())
        return true;
    const StripeLayout stripes(reader.getLayout());
    const auto prepare = [&](std::uint64_t index, GridStripe& stripe) {
        decode(reader, stripes, index, scale, stripe);
    };
    const auto consume = [&](const GridStripe& stripe) { return stripe.columns.empty() || write(stripe); };
    return prepareAhead<GridStripe>(reader.getLayout().tileColumns * stripes.perTileColumn, 1, prepare, consume);
}

} // namespace Varnholt::Stratavox::Export
