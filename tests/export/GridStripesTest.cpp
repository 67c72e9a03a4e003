/*
 * Reads grids in stripes of neighbouring columns and checks that the stripes cover each grid in
 * order, hold the same cells as a walk over its tiles, and stay as narrow as expected. The
 * reference comes from visitedWhole(), which sorts the cells of all tiles into one array, column
 * by column; the stripes are then compared with it through a column counter that runs on from
 * stripe to stripe.
 */
#include <nbexport/export/GridStripes.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestGrid.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using Formats::SphericalScanReader;
using testing::ElementsAreArray;

// A grid's shape and the stripe widths it should give. Tiles of 5 cut 7 columns into 5 and 2.
// Tiles of 1000 do not set the width: 600 columns come as 256, 256 and 88. With 8192 rows the
// stripes shrink to 128 columns, which are 1,048,576 cells.
struct StripeCase
{
    std::uint32_t tileSize;
    std::uint64_t columns;
    std::uint64_t rows;
    std::vector<std::size_t> widths;
};

/// The cells as whole tiles show them, column by column.
std::vector<GridStripe::Cell> visitedWhole(const SphericalScanReader& reader, std::uint64_t columns, std::uint64_t rows)
{
    std::vector<GridStripe::Cell> cells(columns * rows);
    for (std::uint64_t tile = 0; tile < reader.getLayout().tiles.size(); ++tile) {
        reader.visitTile(tile, [&](const GridStripe::Cell& cell, std::uint64_t column, std::uint64_t row) {
            // Tiles need not end where the grid does: with tiles of 5, a grid of 7 columns ends
            // inside the second. Cells beyond the edge would land in another column's place or
            // past the array.
            if (column < columns && row < rows)
                cells[column * rows + row] = cell;
        });
    }
    return cells;
}

// A file may claim tiles as wide as its grid: they must cost no more memory than narrow ones.
TEST(GridStripes, AGridComesWholeAndInOrderInStripesThatStayNarrowWhateverItsTiles)
{
    const TempFolder folder;
    const LogCapture log;
    for (const StripeCase& grid : {StripeCase{5, 7, 12, {5, 2}}, StripeCase{1000, 600, 30, {256, 256, 88}},
                                   StripeCase{300, 300, 8192, {128, 128, 44}}}) {
        Sample::NbcContent content = testGrid(grid.columns, grid.rows);
        content.tileSize = grid.tileSize;
        content.mostStoredCells = 4000;
        // The reader lives for one round only, so it is gone before the next round writes the same
        // file again.
        const SphericalScanReader reader(writeGrid(folder / L"a.nbc", content));
        ASSERT_TRUE(reader.isValid()) << log.text();
        const std::vector<GridStripe::Cell> expected = visitedWhole(reader, grid.columns, grid.rows);

        std::vector<std::size_t> widths;
        std::uint64_t nextColumn = 0;
        std::size_t differences = 0;
        EXPECT_TRUE(writeGridStripes(reader, {}, [&](const GridStripe& stripe) {
            // The counter still stands at the end of the previous stripe here, so a gap or an
            // overlap shows at once.
            EXPECT_EQ(stripe.firstColumn, nextColumn);
            EXPECT_TRUE(stripe.isRead);
            widths.push_back(stripe.columns.size());
            for (const std::vector<GridStripe::Cell>& column : stripe.columns) {
                EXPECT_EQ(column.size(), grid.rows);
                for (std::uint64_t row = 0; row < column.size(); ++row) {
                    const GridStripe::Cell& want = expected[nextColumn * grid.rows + row];
                    const GridStripe::Cell& got = column[row];
                    // Differences are counted and checked once at the end, as the largest grid has
                    // 2,457,600 cells.
                    differences += got.range != want.range || got.azimuth != want.azimuth ||
                                   got.elevation != want.elevation || got.red != want.red ||
                                   got.intensity != want.intensity;
                }
                ++nextColumn;
            }
            return true;
        }));
        EXPECT_THAT(widths, ElementsAreArray(grid.widths)) << grid.tileSize;
        EXPECT_EQ(nextColumn, grid.columns);
        EXPECT_EQ(differences, 0U);
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Export
