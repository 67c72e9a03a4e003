/*
 * Writes a grid as a header, a table of tile records, a JPEG of its colours and the compressed
 * tiles. The image is encoded first; the tiles are then compressed in batches and appended, while
 * their records collect in memory until the gap left for the table can be filled. Both passes pull
 * their data from the content's callbacks and stop early on cancellation. The output goes to a
 * staged file, which takes the final path only after everything was written.
 */
#include <sample/NbcWriter.h>

#include <nbexport/codec/Jpeg.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/geometry/NBTransform.h>
#include <nbexport/foundation/threads/PrepareAhead.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include <jpeglib.h>
#include <zlib.h>

namespace Varnholt::Stratavox::Sample {
namespace {

constexpr std::size_t kBatchSize = 32;
// Must equal the length of the record that encodeTile builds: 2 bytes of total size, 3 x 2 of
// plane sizes, 2 of cell count and 6 x 8 of bounds.
constexpr std::size_t kTileRecordSize = 58;

// Copies each field's memory in argument order and in the machine's byte order. The argument's
// type sets the width, so changing a type changes the file's layout.
template <class... Fields>
std::string bytesOf(const Fields&... fields)
{
    std::string bytes;
    (bytes.append(reinterpret_cast<const char*>(&fields), sizeof fields), ...);
    return bytes;
}

std::string header(const NbcContent& content)
{
    const auto& [azimuth, elevation] = content.model;
    return "VARNNBSS" + bytesOf(1U, 0U, 0U, azimuth.start, azimuth.end, azimuth.step, elevation.start, elevation.end,
                                elevation.step, content.tileSize, content.rangeScale, content.angleScale,
                                NBTransform().toRowMajor(), 1U);
}

/// Row by row, so that a grid of any size needs no room for its pixels. Empty when cancelled.
std::string encodeImage(const NbcContent& content, const std::stop_token& cancelled)
{
    constexpr int kQuality = 92;
    const std::uint64_t columns = content.model.columns();
    const std::uint64_t rows = content.model.rows();
    // The file is still written in this case, with an image size of 0.
    if (!content.colorAt || std::max(columns, rows) > kLargestJpegSide)
        return {};

    jpeg_error_mgr errors{};
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and sets bytes and size only when the destination is
    // terminated; freeing it is left to the caller.
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = static_cast<JDIMENSION>(columns);
    info.image_height = static_cast<JDIMENSION>(rows);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);

    using Line = std::vector<JSAMPLE>;
    const auto paint = [&](std::uint64_t row, Line& line) {
        line.clear();
        for (std::uint64_t column = 0; column < columns; ++column) {
            const auto color = content.colorAt(column, row);
            line.insert(line.end(), {color.x, color.y, color.z});
        }
    };
    // It is not told the row, so it depends on getting the lines in row order.
    const auto encode = [&](Line& line) {
        JSAMPROW samples = line.data();
        jpeg_write_scanlines(&info, &samples, 1);
        return !cancelled.stop_requested();
    };
    const bool complete = prepareAhead<Line>(rows, kBatchSize, paint, encode);
    if (complete)
        jpeg_finish_compress(&info);
    else
        info.dest->term_destination(&info);
    jpeg_destroy_compress(&info);
    // Owned before the string is built, so that the buffer is freed even if that allocation
    // throws.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
    return complete ? std::string(bytes, bytes + size) : std::string();
}

struct EncodedTile
{
    /// Appends one field of the cells as a zlib stream, and returns the stream's size.
    template <class Value>
    std::uint16_t addPlane(const std::vector<NbcCell>& cells, Value NbcCell::*field)
    {
        std::vector<Value> values(cells.size());
        std::ranges::transform(cells, values.begin(), field);
        const uLong plainSize = values.size() * sizeof(Value);
        uLongf size = compressBound(plainSize);
        std::vector<Bytef> stream(size);
        // The buffer has the size zlib asks for and the level is valid, which leaves lack of
        // memory as the reason to fail.
        if (compress2(stream.data(), &size, reinterpret_cast<const Bytef*>(values.data()), plainSize, Z_BEST_SPEED) !=
            Z_OK)
            throw std::bad_alloc();
        data.append(stream.data(), stream.data() + size);
        // Records hold sizes in 16 bits, so each stream, and all four of a tile together, must
        // stay within 65,535 bytes.
        return static_cast<std::uint16_t>(size);
    }

    std::string record;
    std::string data;
    std::uint64_t cells = 0;
};

EncodedTile encodeTile(const NbcContent& content, std::uint64_t tileColumn, std::uint64_t tileRow)
{
    const std::uint64_t side = content.tileSize;
    // Tiles at the far edges are cut: with 100 columns and a side of 32, tile column 3 has 4.
    const std::uint64_t columns = std::min(side, content.model.columns() - tileColumn * side);
    const std::uint64_t rows = std::min(side, content.model.rows() - tileRow * side);
    // Cells lie column by column, a full side apart even in a cut tile. With a side of 32, 10
    // columns of 5 rows take 9 x 32 + 5 = 293 slots, and the unused ones keep default values.
    // Slots past mostStoredCells are dropped.
    std::vector<NbcCell> cells(std::min<std::uint64_t>((columns - 1) * side + rows, content.mostStoredCells));
    for (std::uint64_t column = 0; column < columns && column * side < cells.size(); ++column) {
        for (std::uint64_t row = 0; row < rows && column * side + row < cells.size(); ++row)
            cells[column * side + row] = content.cellAt(tileColumn * side + column, tileRow * side + row);
    }

    EncodedTile tile;
    // Braces evaluate from left to right, which fixes the order of the streams in the data.
    const std::array planeSizes{tile.addPlane(cells, &NbcCell::range), tile.addPlane(cells, &NbcCell::azimuthOffset),
                                tile.addPlane(cells, &NbcCell::elevationOffset)};
    // Its size is not recorded, but follows from the total less the three others.
    tile.addPlane(cells, &NbcCell::intensity);
    constexpr std::array<double, 6> kNoBounds{};
    tile.record = bytesOf(static_cast<std::uint16_t>(tile.data.size()), planeSizes,
                          static_cast<std::uint16_t>(cells.size()), kNoBounds);
    // Counts dropped cells too, so that progress adds up to the whole grid.
    tile.cells = columns * rows;
    return tile;
}

} // namespace

SphericalAxis axisWith(std::uint64_t cells, double start, double end)
{
    SphericalAxis axis{start, end, (end - start) / static_cast<double>(cells)};
    // Rounding in the division can leave a step slightly too short and so yield a cell too many.
    // Moving towards twice the step lengthens it by the least possible amount, whether it is
    // positive or negative. The number of cells must not be 0.
    while (axis.cellCount() > cells)
        axis.step = std::nextafter(axis.step, 2 * axis.step);
    return axis;
}

bool writeNbc(const std::wstring& path, const NbcContent& content, const std::stop_token& cancelled,
              std::atomic<std::uint64_t>* cellsWritten)
{
    // Rounds up, so 100 rows with a side of 32 make 4 tile rows. Tiles are numbered down each
    // column: index 6 is then column 1, row 2.
    const std::uint64_t tileRows = (content.model.rows() + content.tileSize - 1) / content.tileSize;
    const std::uint64_t tileCount = (content.model.columns() + content.tileSize - 1) / content.tileSize * tileRows;
    const std::string image = encodeImage(content, cancelled);

    StagedFile staged(path);
    std::ofstream file(Filesystem::toNative(staged.path()), std::ios::binary);
    file << header(content) << std::string(tileCount, '\0');
    const std::streampos tablePosition = file.tellp();
    // The records contain compressed sizes, which are not known yet, so their room is skipped and
    // filled in at the end.
    file.seekp(static_cast<std::streamoff>(tileCount * kTileRecordSize), std::ios::cur);
    file << bytesOf(static_cast<std::uint32_t>(image.size())) << image;

    std::string table;
    prepareAhead<EncodedTile>(
        tileCount, kBatchSize,
        [&](std::uint64_t index, EncodedTile& tile) { tile = encodeTile(content, index / tileRows, index % tileRows); },
        [&](const EncodedTile& tile) {
            // Records and data are both appended without an index, so tiles must arrive in order.
            table += tile.record;
            if (cellsWritten != nullptr)
                *cellsWritten += tile.cells;
            return file << tile.data && !cancelled.stop_requested();
        });
    // Cancelling returns without a commit or a log line; a failed write goes on to the test below.
    if (cancelled.stop_requested())
        return false;

    file.seekp(tablePosition) << table;
    // Closing flushes what is still buffered, so the stream is tested only afterwards. A stream
    // that failed earlier stays failed, which lets this one test cover every write.
    file.close();
    if (file && staged.commit())
        return true;
    logFileProblem(path, "cannot write the file");
    return false;
}

} // namespace Varnholt::Stratavox::Sample
