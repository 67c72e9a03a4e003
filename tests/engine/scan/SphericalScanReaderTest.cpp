/*
 * Opens small grid files in the NBC format, whole or with a few bytes replaced, and reads their
 * cells back tile by tile. Damage is treated by its reach. A header, table or length that does not
 * fit makes the reader invalid and empty, a damaged tile costs that tile, and a bad image costs
 * the colors. Offsets into the file are fixed by the layout of the test grid, so the patches
 * depend on writeGrid keeping to it.
 */
#include <nbexport/engine/scan/NBShot.h>
#include <nbexport/engine/scan/SphericalScanReader.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestGrid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace Varnholt::Stratavox::Formats {
namespace {

using namespace Testing;
using Cells = std::map<std::pair<std::uint64_t, std::uint64_t>, SphericalScanReader::RawSphericalPixel>;

// Offsets in the test grid, which has 2 x 3 tiles.
constexpr std::size_t kFirstTileRecord = 220 + 6;
// Six tile records of 58 bytes follow the first offset: 226 + 348 = 574.
constexpr std::size_t kJpegSize = kFirstTileRecord + std::size_t{6} * 58;

// Gives the value's bytes as they lie in memory. An array of doubles can thus replace several
// neighboring fields at once.
template <class Value>
std::string bytesOf(Value value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

// The map is ordered by column and then row, whatever the order of the visit. An invalid reader
// yields an empty map.
Cells cellsOf(const SphericalScanReader& reader, std::uint64_t tile)
{
    Cells cells;
    reader.visitTile(tile, [&](const auto& cell, auto column, auto row) { cells[{column, row}] = cell; });
    return cells;
}

class NbcFile : public testing::Test
{
protected:
    // Starts from the healthy bytes each time, so patches do not add up. As many bytes are removed
    // as inserted, which keeps the length and all later offsets.
    std::wstring patched(std::size_t offset, const std::string& bytes) const
    {
        return folder.write(L"b.nbc", std::string(good).replace(offset, bytes.size(), bytes));
    }

    TempFolder folder;
    LogCapture log;
    std::wstring path = writeGrid(folder / L"a.nbc");
    std::string good = readFile(path);
};

TEST(SphericalAxis, CountsCellsAndGivesTheirLowerAngleWithinOneTurn)
{
    EXPECT_EQ((SphericalAxis{0.5, -0.5, -0.1}.cellCount()), 10U);
    // 180.1 / 0.25 is 720.4, and the part of a cell that remains counts as a whole one.
    EXPECT_EQ((SphericalAxis{0, 180.1, 0.25}.cellCount()), 721U);
    // Cell 0 runs down from 0.5 to 0.4, and its lower angle is the second of these, not the start.
    EXPECT_DOUBLE_EQ((SphericalAxis{0.5, -0.5, -0.1}.gridAngle(0)), 0.4);
    // 3 + 2 x 0.25 = 3.5 lies above pi and is brought back by a full turn.
    EXPECT_DOUBLE_EQ((SphericalAxis{3, 4, 0.25}.gridAngle(2)), 3.5 - 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ((SphericalAxis{-3, -4, -0.25}.gridAngle(1)), 2 * std::numbers::pi - 3.5);
    // Exactly pi stays as it is and does not turn into -pi.
    EXPECT_EQ((SphericalAxis{std::numbers::pi, 4, 0.25}.gridAngle(0)), std::numbers::pi);
}

TEST_F(NbcFile, AnEdgeTileIsVisitedWholeAndIsEmptyBeyondTheGrid)
{
    const SphericalScanReader reader(path);
    // Tiles are 5 x 5 and numbered down the rows first, so tile 5 covers columns 5 to 9 and rows
    // 10 to 14. The grid ends at column 6 and row 11: 4 of the 25 cells carry data, and the rest
    // are visited as zeros.
    const Cells cells = cellsOf(reader, 5);
    ASSERT_EQ(cells.size(), 25U);
    const auto& last = cells.at({6, 11});
    EXPECT_DOUBLE_EQ(last.range, 10.6011);
    EXPECT_NEAR(last.elevation, -std::numbers::pi / 2 + 0.00141, 1e-12);
    EXPECT_EQ(last.intensity, 40'611);
    // The color comes from a JPEG, which is lossy, so it is compared with some room.
    EXPECT_NEAR(last.green, 203, 20);
    EXPECT_EQ(cells.at({9, 14}).range, 0);
    EXPECT_EQ(reader.pixelColor(6, 11).w, 255);
    EXPECT_EQ(reader.pixelColor(7, 11), NBVector4ub());
    EXPECT_EQ(reader.pixelColor(6, 12), NBVector4ub());
    EXPECT_EQ(log.text(), "");
}

TEST_F(NbcFile, ARangeOfColumnsVisitsThoseColumnsOfTheTileAlone)
{
    const SphericalScanReader reader(path);
    Cells cells;
    // The end of the range is not included: columns 6 and 7 with five rows each make 10 cells.
    // Column 7 lies beyond the grid and is visited all the same.
    reader.visitTile(5, [&](const auto& cell, auto column, auto row) { cells[{column, row}] = cell; }, {6, 8});
    ASSERT_EQ(cells.size(), 10U);
    EXPECT_EQ(cells.begin()->first, Cells::key_type(6, 10));
    EXPECT_EQ(cells.at({6, 11}).range, cellsOf(reader, 5).at({6, 11}).range);
    EXPECT_EQ(cells.rbegin()->first, Cells::key_type(7, 14));
}

TEST_F(NbcFile, ATileMayBeOfAnySizeButCannotStandForAHugeGrid)
{
    for (const auto& [tileSize, columns] : {std::pair(300U, 7U), std::pair(65'536U, 1U), std::pair(999'999U, 1U)}) {
        Sample::NbcContent content = testGrid(columns);
        content.tileSize = tileSize;
        const Cells cells = cellsOf(SphericalScanReader(writeGrid(path, content)), 0);
        // However large the tile in the file is, one visited tile is 256 x 256 cells.
        ASSERT_EQ(cells.size(), 256U * 256U) << tileSize;
        EXPECT_EQ(cells.at({columns - 1, 11}).intensity, content.cellAt(columns - 1, 11).intensity);
        EXPECT_EQ(cells.at({columns, 11}).range, 0);
    }
    good = readFile(path);
    // Both axes get 0.9 / 1e-6 = 900,000 cells, which one stored tile of 999,999 would cover. The
    // table would still fit the file, so the size of the grid has to be limited by itself.
    EXPECT_FALSE(SphericalScanReader(patched(20, bytesOf(std::array{0.0, 0.9, 1e-6, 0.0, 0.9, 1e-6}))).isValid());
}

TEST_F(NbcFile, WhatDoesNotFitTheFileIsInvalid)
{
    // Each patch breaks one rule. The axes are three doubles each, from 20 and from 44: start, end
    // and step. In the case of the large table, 900 x 900 cells in tiles of 5 need 32,400 records
    // of 58 bytes, about 1.9 MB.
    const struct
    {
        const char* what;
        std::size_t offset;
        std::string bytes;
    } cases[] = {
        {"magic", 7, "X"},
        {"angle not a number", 20, bytesOf(std::nan(""))},
        {"angles that never wrap", 20, bytesOf(std::array{1e300, 2e300, 1.5e299})},
        {"no step", 36, bytesOf(0.0)},
        {"step the wrong way", 60, bytesOf(0.1)},
        {"a million columns", 20, bytesOf(std::array{0.0, 1.0, 1e-6})},
        {"table larger than the file", 20, bytesOf(std::array{0.0, 0.9, 1e-3, 0.0, 0.9, 1e-3})},
        {"no tile size", 68, bytesOf(0U)},
        {"tiles of a million", 68, bytesOf(1'000'000U)},
        {"infinite scale", 72, bytesOf(HUGE_VAL)},
        {"ranges that overflow", 72, bytesOf(1e308)},
        {"angles that overflow", 80, bytesOf(1e308)},
        {"tile beyond the end", kFirstTileRecord, "\xFF\xFF"},
        {"plane larger than its tile", kFirstTileRecord + 4, "\xFF\xFF"},
        {"more cells than a tile has", kFirstTileRecord + 8, bytesOf(std::uint16_t{26})},
        {"image beyond the end", kJpegSize, bytesOf(0xFFFF'FFFFU)},
    };
    for (const auto& [what, offset, bytes] : cases) {
        const LogCapture ownLog;
        const SphericalScanReader reader(patched(offset, bytes));
        // The reader does not throw; an invalid one can still be asked and has nothing to give.
        EXPECT_TRUE(!reader.isValid() && cellsOf(reader, 0).empty() && reader.readJpeg().empty()) << what;
        EXPECT_TRUE(ownLog.contains("b.nbc appears to be invalid.")) << what;
    }
    // The third length ends in the middle of the image's four-byte size.
    for (const std::size_t length : {std::size_t{0}, std::size_t{219}, kJpegSize + 2, good.size() - 1})
        EXPECT_FALSE(SphericalScanReader(folder.write(L"b.nbc", good.substr(0, length))).isValid()) << length;
    EXPECT_FALSE(SphericalScanReader(L"").isValid());
    EXPECT_TRUE(log.contains("NBC data appears to be invalid."));
}

TEST_F(NbcFile, AShotWhoseFileHasGoneHasNoGridAndNamesTheFile)
{
    const NBLaserShot shot("a", "scan", path);
    EXPECT_EQ(shot.getSphericalModel().columns(), 7U);
    Filesystem::remove(path);
    // The same shot had 7 columns before, so the model is not kept from the earlier call.
    EXPECT_EQ(shot.getSphericalModel().columns(), 0U);
    EXPECT_TRUE(log.contains(path + L": "));
}

TEST_F(NbcFile, ADamagedTileReadsAsZerosAndIsLogged)
{
    // The last bytes of the file belong to the last tile, and its neighbors are stored apart from
    // it.
    const SphericalScanReader reader(patched(good.size() - 4, "oops"));
    EXPECT_EQ(cellsOf(reader, 5).at({5, 10}).range, 0);
    EXPECT_NE(cellsOf(reader, 4).at({5, 5}).range, 0);
    // One message for the tile, not one for each of its 25 cells, and none for opening the file.
    ASSERT_EQ(log.messages().size(), 1U);
    EXPECT_TRUE(log.contains("b.nbc: tile 5 is damaged"));
}

TEST_F(NbcFile, AnImageThatIsDamagedOrLargerThanTheGridLeavesTheMeasurements)
{
    // In a JPEG the marker FF C0 is followed by a two-byte length and a one-byte precision, so the
    // height starts 5 bytes on, with the width behind it.
    const std::size_t imageHeight = good.find("\xFF\xC0", kJpegSize) + 5;
    for (const std::size_t offset : {kJpegSize + 4, imageHeight}) {
        const LogCapture ownLog;
        // As height and width this reads 0xF001 = 61,441 each, far more than the grid has. At the
        // first offset it destroys the start of the image instead.
        const SphericalScanReader reader(patched(offset, "\xF0\x01\xF0\x01"));
        EXPECT_EQ(ownLog.text(), "b.nbc contains invalid RGB data.\n");
        const auto cell = cellsOf(reader, 0).at({0, 0});
        EXPECT_DOUBLE_EQ(cell.range, 10);
        EXPECT_EQ(cell.blue, 0);
    }
}

TEST_F(NbcFile, TheSidecarHasAsManyRecordsAsItAnnouncesOrNone)
{
    // The last byte differs from the others, so a shift or a record cut short would show.
    const std::string records = std::string(std::size_t{2500} * 28 - 1, 'a') + 'z';
    folder.write(L"a.diff", bytesOf(2500U) + records);
    const SphericalScanReader reader(path);
    ASSERT_EQ(reader.getSidecarRecords().size(), 2500U);
    EXPECT_EQ(reader.getSidecarRecords().back().back(), std::byte{'z'});

    // The count announces far more than the 70,000 bytes that follow. The reader then gives no
    // records rather than the 2500 that are there, and logs nothing.
    folder.write(L"a.diff", bytesOf(0xFFFF'FFFFU) + records);
    EXPECT_TRUE(SphericalScanReader(path).getSidecarRecords().empty());
    EXPECT_EQ(log.text(), "");
}

} // namespace
} // namespace Varnholt::Stratavox::Formats
