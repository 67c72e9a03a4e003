/*
 * Writes E57 files and reads them back with a separate test reader. A writer takes point sets one
 * at a time: beginPointSet, any number of writePoints, then endPointSet, with images written
 * between sets and close at the end. Most point data comes from numberedPoints, which derives
 * every value from the point's index, so the expected content can be built again for comparison.
 * Wrong order, values outside the limits and a full disk must end in Error.
 */
#include <nbexport/e57/Error.h>
#include <nbexport/e57/Writer.h>

#include <support/E57File.h>
#include <support/FullDisk.h>
#include <support/TempFolder.h>
#include <support/Vectors.h>

#include <cmath>

namespace Varnholt::Stratavox::E57 {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::ElementsAreArray;

Data3D cartesianSet()
{
    Data3D header;
    header.guid = "{set}";
    header.fields = {.cartesian = true, .intensity = true, .color = true, .normals = true};
    header.colorLimits = {0, 255};
    // The range 2147 - 100 = 2047 is the largest value of eleven bits.
    header.intensityLimits = {100, 2147}; // Eleven bits: values straddle bytes and words.
    return header;
}

// Makes points first to first + count - 1 of one endless sequence, so blocks of any size join up
// without a seam.
PointBlock numberedPoints(std::size_t first, std::size_t count)
{
    PointBlock block(cartesianSet(), count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        const std::size_t i = first + slot;
        // Eighths are exact in binary, so reading back can be compared without rounding.
        block.cartesianX[slot] = static_cast<double>(i) / 8;
        block.cartesianY[slot] = -static_cast<double>(i);
        block.cartesianZ[slot] = 5'400'000.000001;
        // The remainder is taken before the addition, so the values run from 100 to 2147 and fill
        // the limits exactly. Point 60 gives 2220 % 2048 = 172, hence 272.
        block.intensity[slot] = static_cast<std::uint16_t>(100 + i * 37 % 2048);
        block.colorRed[slot] = i % 256;
        block.colorBlue[slot] = 255;
        block.normalY[slot] = static_cast<float>(i % 9) / 8;
    }
    return block;
}

TEST(Writer, PointsSurviveAnyCutIntoBlocksPacketsAndPages)
{
    const TempFolder folder;
    Data3D header = cartesianSet();
    // The quaternion is a quarter turn about z, followed by a shift.
    header.pose = {{std::sqrt(0.5), 0, 0, std::sqrt(0.5)}, {500'000, 20, 0}};
    Writer writer(folder / L"a.e57");
    writer.beginPointSet(header);
    std::size_t total = 0;
    // 7005 points in blocks of very uneven size, among them an empty one, which must change
    // nothing.
    for (const std::size_t count : {1U, 0U, 1619U, 7U, 5378U}) {
        writer.writePoints(numberedPoints(total, count), count);
        total += count;
    }
    writer.endPointSet();
    writer.close();

    const E57File file(folder / L"a.e57");
    const PointBlock expected = numberedPoints(0, total);
    const auto points = file.posedPoints();
    ASSERT_EQ(points.size(), total);
    for (std::size_t i = 0; i < total; ++i) {
        // The quarter turn maps (x, y) to (-y, x). Point 8 at (1, -8) therefore lands at (500,008,
        // 21).
        const NBVector3d turned(500'000 - expected.cartesianY[i], 20 + expected.cartesianX[i], expected.cartesianZ[i]);
        ASSERT_LT((points[i].position - turned).length(), 1e-7) << i;
        ASSERT_EQ(points[i].color, NBVector3T<int>(expected.colorRed[i], 0, 255)) << i;
    }
    auto records = file.records("data3D/*/points");
    EXPECT_THAT(records["intensity"], ElementsAreArray(expected.intensity));
    EXPECT_THAT(records["nor:normalY"], ElementsAreArray(expected.normalY));
    // Bounds describe the points before the pose is applied: the last point has the lowest y,
    // -7004.
    EXPECT_EQ(file.number("data3D/*/cartesianBounds/yMinimum"), expected.cartesianY.back());
    EXPECT_EQ(file.number("data3D/*/cartesianBounds/zMaximum"), 5'400'000.000001);
}

TEST(Writer, HoldsEmptySetsGridsGroupsImagesAndAnyName)
{
    const TempFolder folder;
    Writer writer(folder / L"a.e57");
    Data3D empty = cartesianSet();
    // Holds characters that XML must escape, the end mark of a CDATA section, and a control
    // character that XML 1.0 cannot hold at all, which comes back as U+FFFD.
    empty.name = "Süd <&> ]]> \x01";
    writer.beginPointSet(empty);
    writer.endPointSet();

    Data3D grid;
    grid.guid = "{grid}";
    grid.fields.spherical = true;
    grid.grid = Grid{.columns = 2, .rows = 3};
    PointBlock column(grid, 3);
    column.sphericalRange = {1, 2, 3};
    column.rowIndex = {2, 1, 0};
    writer.beginPointSet(grid);
    // columnIndex has not been set yet, so these three points belong to column 0; the next block
    // sets it to 1.
    writer.writePoints(column, 3);
    column.columnIndex = {1, 1, 1};
    writer.writePoints(column, 3);
    // The second number is the group's first point: column 0 starts at point 0, column 1 at point
    // 3.
    writer.endPointSet(std::vector<ColumnGroup>{{0, 0, 3}, {1, 3, 3}});

    // Not a real JPEG: the bytes are stored as they are. The length is no multiple of four and
    // spans several pages.
    const std::string jpeg(2501, 'j');
    Image2D image;
    image.associatedData3DGuid = grid.guid;
    writer.writeImage(image, std::as_bytes(std::span(jpeg)));
    writer.close();

    const E57File file(folder / L"a.e57");
    EXPECT_EQ(file.text("data3D/*[1]/name"), "Süd <&> ]]> \uFFFD");
    EXPECT_TRUE(file.records("data3D/*[1]/points").at("cartesianX").empty());
    ASSERT_EQ(file.posedPoints().size(), 6U);
    // The empty set adds no points, so index 4 is the second point of the second column, at range
    // 2 with both angles zero.
    EXPECT_THAT(file.posedPoints()[4].position, IsNear({2, 0, 0}));
    EXPECT_THAT(file.records("data3D/*[2]/points").at("rowIndex"), ElementsAre(2, 1, 0, 2, 1, 0));
    EXPECT_THAT(file.records("data3D/*[2]//groups").at("startPointIndex"), ElementsAre(0, 3));
    EXPECT_EQ(file.text("images2D/*/associatedData3DGuid"), "{grid}");
    EXPECT_EQ(file.blob("images2D/*//jpegImage"), jpeg);
}

TEST(Writer, RefusesWhatItCannotStore)
{
    const TempFolder folder;
    EXPECT_THROW(Writer(folder / L"missing/a.e57"), Error);

    Writer writer(folder / L"a.e57");
    PointBlock block = numberedPoints(0, 1);
    EXPECT_THROW(writer.writePoints(block, 1), Error) << "no set is open";
    // The refusal above must leave the writer usable, because the same object goes on here.
    writer.beginPointSet(cartesianSet());
    EXPECT_THROW(writer.close(), Error) << "a set is open";
    block.intensity[0] = 99;
    EXPECT_THROW(writer.writePoints(block, 1), Error) << "below the limits";

    Writer small(folder / L"b.e57");
    // The limit starts after the file has been opened, so it is close that fails.
    const FullDisk disk(100);
    EXPECT_THROW(small.close(), Error);
}

} // namespace
} // namespace Varnholt::Stratavox::E57
