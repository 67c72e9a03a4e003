/*
 * Loads a scan's layout, its whole colour image and its sidecar records once, in the constructor,
 * then decodes tiles on demand. A bad layout ends the loading, a bad image is only reported, and a
 * bad sidecar is passed over in silence. visitTile reads a tile's four compressed planes, inflates
 * them and walks the cells, joining each stored measurement with its grid angles and pixel colour
 * for the visitor. The source's read position is shared between threads, so the mutex guards each
 * use of it after construction, while each call has planes of its own.
 */
#include <nbexport/engine/scan/SphericalScanReader.h>

#include <nbexport/codec/Inflate.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/BinaryFileSource.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/SystemReason.h>

#include <algorithm>
#include <new>
#include <numeric>

namespace Varnholt::Stratavox::Formats {
namespace {

/// A Huffman-coded JPEG image spends at least one bit on each block of 8 x 8 pixels.
constexpr std::uint64_t kMostPixelsPerJpegByte = 512;

/// Nearly all of a tile that is much larger than its grid is overhang, and visiting that could take hours.
std::uint64_t visitedSide(std::uint64_t tileSize, std::uint64_t gridSide)
{
    constexpr std::uint64_t kAlwaysVisited = 256;
    // A tile side of 4,096 is cut to 1,000 for a grid side of 1,000, and to 256 for one of 100. A
    // side of 64 stays 64.
    return std::min(tileSize, std::max(gridSide, kAlwaysVisited));
}

/// The values of a tile's stored cells, zero at first. One more stays zero, and stands for all the other cells.
struct TilePlanes
{
    explicit TilePlanes(const NbcTile& tile)
        : ranges(tile.cellCount + 1U),
          azimuthOffsets(ranges.size()),
          elevationOffsets(ranges.size()),
          intensities(ranges.size())
    {}

    bool decode(const NbcTile& tile, const std::vector<std::byte>& compressed);

    // Must stay the first member: the constructor sizes the other planes by it, and members are
    // initialised in the order of their declaration.
    std::vector<std::uint32_t> ranges;
    std::vector<std::uint8_t> azimuthOffsets;
    std::vector<std::uint8_t> elevationOffsets;
    std::vector<std::uint16_t> intensities;
};

bool TilePlanes::decode(const NbcTile& tile, const std::vector<std::byte>& compressed)
{
    // Without stored cells there is nothing to inflate, and the one zero in each plane serves the
    // whole tile.
    if (tile.cellCount == 0)
        return true;

    // The four compressed planes lie back to back, in the order of planeSizes, so each call moves
    // on by the size of the plane before.
    const std::byte* next = compressed.data();
    const auto inflatePlane = [&](std::size_t size, auto& values) {
        // The target is given as cellCount values, one fewer than the vector holds, which keeps
        // the last one zero.
        inflateBuffer(next, size, values.data(), tile.cellCount * sizeof values.front());
        next += size;
    };
    try {
        inflatePlane(tile.planeSizes[0], ranges);
        inflatePlane(tile.planeSizes[1], azimuthOffsets);
        inflatePlane(tile.planeSizes[2], elevationOffsets);
        inflatePlane(tile.planeSizes[3], intensities);
        return true;
    } catch (const char*) {
        // Planes inflated before the failure keep their values, so the caller must not use the
        // object after a false result.
        return false;
    }
}

void visitCells(const SphericalScanReader& reader, std::uint64_t tileIndex, const TilePlanes& planes,
                const SphericalScanReader::Visitor& visitor, ColumnRange columns)
{
    const NbcLayout& layout = reader.getLayout();
    const NbcHeader& header = layout.header;
    const std::uint64_t side = header.tileSize;
    // Tiles run down the rows first. With 4 tile rows and a side of 64, tile 6 starts at column 1
    // * 64 = 64 and row 2 * 64 = 128.
    const std::uint64_t firstColumn = tileIndex / layout.tileRows * side;
    const std::uint64_t firstRow = tileIndex % layout.tileRows * side;
    // Each column has the same elevations, so they are worked out once per tile and not once per
    // cell.
    std::vector<double> elevations(visitedSide(side, header.model.rows()));
    for (std::size_t i = 0; i < elevations.size(); ++i)
        elevations[i] = header.model.elevation.gridAngle(firstRow + i);

    const std::uint64_t storedCells = layout.tiles[tileIndex].cellCount;
    // The wanted columns are counted in the grid, not in the tile. Where they miss this tile the
    // loop does not run.
    const std::uint64_t endColumn = std::min(firstColumn + visitedSide(side, header.model.columns()), columns.end);
    for (std::uint64_t column = std::max(firstColumn, columns.begin); column < endColumn; ++column) {
        const double azimuth = header.model.azimuth.gridAngle(column);
        for (std::uint64_t row = firstRow; row < firstRow + elevations.size(); ++row) {
            // The stride is the full tile side, even where fewer rows are visited. With a side of
            // 64, column 2 and row 5 of the tile give cell 133; if only 100 cells are stored,
            // index 100 is used, the extra zero.
            const std::uint64_t cell = std::min((column - firstColumn) * side + (row - firstRow), storedCells);
            const NBVector4ub color = reader.pixelColor(column, row);
            visitor({.range = planes.ranges[cell] * header.rangeScale,
                     .azimuth = azimuth + planes.azimuthOffsets[cell] * header.angleScale,
                     .elevation = elevations[row - firstRow] + planes.elevationOffsets[cell] * header.angleScale,
                     .red = color.x,
                     .green = color.y,
                     .blue = color.z,
                     .intensity = planes.intensities[cell]},
                    column, row);
        }
    }
}

} // namespace

SphericalScanReader::SphericalScanReader(const std::wstring& path) : m_path(path)
{
    auto file = std::make_unique<IO::BinaryFileSource>(path);
    const int openError = file->openError();
    // The open error is asked for before this, while the pointer still has its concrete type.
    m_source = std::move(file);
    if (!loadLayout(openError))
        return;
    // The measurements do not depend on the image, so a scan with bad colours stays valid.
    m_hasValidColors = decodeColors();
    if (!m_hasValidColors)
        NBLog::getLogFile()->addMessage(displayName() + L" contains invalid RGB data.", false);
    loadSidecar();
}

bool SphericalScanReader::readAt(std::uint64_t position, std::span<std::byte> target) const
{
    // Seek and read must share one lock, or another thread could move the position between them.
    const std::scoped_lock lock(m_sourceMutex);
    m_source->seek(static_cast<std::streamoff>(position));
    m_source->read(reinterpret_cast<char*>(target.data()), std::ssize(target));
    return !m_source->fail();
}

int SphericalScanReader::readError() const
{
    const std::scoped_lock lock(m_sourceMutex);
    return m_source->readError();
}

bool SphericalScanReader::loadLayout(int openError)
{
    try {
        // The layout is assigned only when the read returns, so after an exception it stays empty
        // and isValid is false.
        m_layout = NbcLayout::read(*m_source);
        return true;
    } catch (const InvalidNbc& problem) {
        logFileProblem(m_path, withSystemReason(problem.what(), openError));
        NBLog::getLogFile()->addMessage(displayName() + L" appears to be invalid.", true);
        return false;
    }
}

bool SphericalScanReader::decodeColors()
{
    const std::vector<std::uint8_t> jpeg = readJpeg();
    const auto length = static_cast<std::uint32_t>(jpeg.size());
    int error = 0;
    const std::optional<ImageSize> size = readJpegSize(jpeg.data(), length, &error);
    // Tested before the size is judged, so that a lack of memory is not taken for a damaged image.
    throwIfOutOfMemory(error);
    const SphericalModel& model = m_layout.header.model;
    // Checked before the pixels are allocated, because the size is only what the JPEG claims. At
    // 512 pixels a byte, a JPEG of 1,000 bytes can hold 512,000 pixels, so one that claims 1,000 x
    // 1,000 is refused. The product is formed in 64 bits.
    if (!size || size->width > model.columns() || size->height > model.rows() ||
        std::uint64_t{size->width} * size->height > length * kMostPixelsPerJpegByte)
        return false;

    // The image stays in place even if decoding then fails, so pixelColor can still give the part
    // that was decoded.
    m_colors = RgbImage(size->width, size->height);
    const bool decoded = decodeJpeg(jpeg.data(), m_colors, length, &error);
    throwIfOutOfMemory(error);
    return decoded;
}

/// A decoder that runs out of memory says nothing of the image: it fails as the image's own allocation would.
void SphericalScanReader::throwIfOutOfMemory(int decodeError) const
{
    if (decodeError == 0)
        return;
    logFileProblem(m_path, withSystemReason("cannot decode the colour image", decodeError));
    throw std::bad_alloc();
}

void SphericalScanReader::loadSidecar()
{
    NBMemoryMapFile sidecar(Filesystem::replaceExtension(m_path, L".diff"));
    std::uint32_t count = 0;
    // The file is a 32-bit count followed by records of 28 bytes. Reading the count proves that at
    // least 4 bytes exist, so the subtraction cannot wrap. A file of 60 bytes has room for (60 -
    // 4) / 28 = 2 records, and a count of 3 is refused before any memory is taken.
    if (!sidecar.createFileHandleOnlyRead() || !sidecar.readFile(&count, sizeof count) ||
        count > (sidecar.getFileSize() - sizeof count) / sizeof(SidecarRecord))
        return;
    std::vector<SidecarRecord> records(count);
    // Stored only after a complete read, so a failure leaves no half-filled records.
    if (sidecar.readFile(records.data(), count * sizeof(SidecarRecord)))
        m_sidecarRecords = std::move(records);
}

std::wstring SphericalScanReader::displayName() const
{
    return m_path.empty() ? L"NBC data" : Filesystem::filename(m_path);
}

NBVector4ub SphericalScanReader::pixelColor(std::uint64_t column, std::uint64_t row) const
{
    constexpr std::uint8_t kOpaque = 255;
    const std::span<const std::uint8_t> line = m_colors.row(row);
    // The image may be smaller than the grid, and tiles may overhang both. The alpha tells the
    // cases apart: a black pixel has 255, a missing one 0.
    if (column >= line.size() / RgbImage::kBytesPerPixel)
        return {};
    const std::uint8_t* const rgb = &line[column * RgbImage::kBytesPerPixel];
    return {rgb[0], rgb[1], rgb[2], kOpaque};
}

std::vector<std::uint8_t> SphericalScanReader::readJpeg() const
{
    std::vector<std::uint8_t> jpeg(m_layout.jpegSize);
    // An image of size 0 is returned at once, without a read or a log line.
    if (jpeg.empty() || readAt(m_layout.jpegPosition, std::as_writable_bytes(std::span(jpeg))))
        return jpeg;
    logFileProblem(m_path, withSystemReason("cannot read the colour image", readError()));
    return {};
}

bool SphericalScanReader::visitTile(std::uint64_t tileIndex, const Visitor& visitor, ColumnRange columns) const
{
    // An index past the last tile is no failure: there is nothing to visit. A reader that did not
    // load ends here for every index.
    if (tileIndex >= m_layout.tiles.size())
        return true;
    const NbcTile& tile = m_layout.tiles[tileIndex];
    // The start value makes the sum a std::size_t, whatever type the plane sizes have.
    std::vector<std::byte> compressed(std::accumulate(tile.planeSizes.begin(), tile.planeSizes.end(), std::size_t{0}));
    if (!readAt(tile.position, compressed)) {
        logFileProblem(m_path, withSystemReason("cannot read tile " + std::to_string(tileIndex), readError()));
        return false;
    }

    TilePlanes planes(tile);
    if (!planes.decode(tile, compressed)) {
        logFileProblem(m_path, "tile " + std::to_string(tileIndex) + " is damaged and reads as zeros");
        // Fresh planes replace those that decode may have partly filled. The cells are still
        // visited, so the visitor gets their grid angles and colours with a range of 0.
        planes = TilePlanes(tile);
    }
    visitCells(*this, tileIndex, planes, visitor, columns);
    return true;
}

} // namespace Varnholt::Stratavox::Formats
