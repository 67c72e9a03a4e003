#include <nbexport/engine/scan/SphericalScanReader.h>

#include <nbexport/codec/Inflate.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <numeric>

namespace Varnholt::Stratavox::Formats {
namespace {

/// A Huffman-coded JPEG image spends at least one bit on each block of 8 x 8 pixels.
constexpr std::uint64_t kMostPixelsPerJpegByte = 512;

/// The stored values of a tile's whole square, zero at first.
struct TilePlanes
{
    explicit TilePlanes(std::size_t cells)
        : ranges(cells), azimuthOffsets(cells), elevationOffsets(cells), intensities(cells)
    {}

    bool decode(const NbcTile& tile, const std::vector<std::byte>& compressed);

    std::vector<std::uint32_t> ranges;
    std::vector<std::uint8_t> azimuthOffsets;
    std::vector<std::uint8_t> elevationOffsets;
    std::vector<std::uint16_t> intensities;
};

bool readTile(const NBMemoryMapFile& file, const NbcTile& tile, std::vector<std::byte>& compressed)
{
    if (tile.cellCount == 0)
        return true;
    compressed.resize(std::accumulate(tile.planeSizes.begin(), tile.planeSizes.end(), std::size_t{0}));
    return file.readAt(tile.position, compressed.data(), compressed.size());
}

bool TilePlanes::decode(const NbcTile& tile, const std::vector<std::byte>& compressed)
{
    if (tile.cellCount == 0)
        return true;

    const std::byte* next = compressed.data();
    const auto inflatePlane = [&](std::size_t size, auto& values) {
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
        return false;
    }
}

} // namespace

SphericalScanReader::SphericalScanReader(const std::wstring& path) : m_file(path)
{
    if (!loadLayout())
        return;
    m_hasValidColors = decodeColors();
    if (!m_hasValidColors)
        NBLog::getLogFile()->addMessage(displayName() + L" contains invalid RGB data.", false);
    loadSidecar();
}

bool SphericalScanReader::loadLayout()
{
    try {
        if (!m_file.createFileHandleOnlyRead())
            throw InvalidNbc("cannot be opened");
        m_layout = NbcLayout::read(m_file);
        return true;
    } catch (const InvalidNbc& problem) {
        logFileProblem(m_file.getPath(), problem.what());
        NBLog::getLogFile()->addMessage(displayName() + L" appears to be invalid.", true);
        return false;
    }
}

bool SphericalScanReader::decodeColors()
{
    const std::vector<std::uint8_t> jpeg = readJpeg();
    const auto length = static_cast<std::uint32_t>(jpeg.size());
    const std::optional<ImageSize> size = readJpegSize(jpeg.data(), length);
    const SphericalModel& model = m_layout.header.model;
    if (!size || size->width > model.columns() || size->height > model.rows() ||
        std::uint64_t{size->width} * size->height > length * kMostPixelsPerJpegByte)
        return false;

    m_colors = RgbImage(size->width, size->height);
    return decodeJpeg(jpeg.data(), m_colors, length);
}

void SphericalScanReader::loadSidecar()
{
    NBMemoryMapFile sidecar(Filesystem::replaceExtension(m_file.getPath(), L".diff"));
    std::uint32_t count = 0;
    if (!sidecar.createFileHandleOnlyRead() || !sidecar.readFile(&count, sizeof count) ||
        count > (sidecar.getFileSize() - sizeof count) / sizeof(SidecarRecord))
        return;
    std::vector<SidecarRecord> records(count);
    if (sidecar.readFile(records.data(), count * sizeof(SidecarRecord)))
        m_sidecarRecords = std::move(records);
}

std::wstring SphericalScanReader::displayName() const
{
    return m_file.getPath().empty() ? L"NBC data" : Filesystem::filename(m_file.getPath());
}

NBVector4ub SphericalScanReader::pixelColor(std::uint64_t column, std::uint64_t row) const
{
    constexpr std::uint8_t kOpaque = 255;
    const std::span<const std::uint8_t> line = m_colors.row(row);
    if (column >= line.size() / RgbImage::kBytesPerPixel)
        return {};
    const std::uint8_t* const rgb = &line[column * RgbImage::kBytesPerPixel];
    return {rgb[0], rgb[1], rgb[2], kOpaque};
}

std::vector<std::uint8_t> SphericalScanReader::readJpeg() const
{
    std::vector<std::uint8_t> jpeg(m_layout.jpegSize);
    if (jpeg.empty() || m_file.readAt(m_layout.jpegPosition, jpeg.data(), jpeg.size()))
        return jpeg;
    logFileProblem(m_file.getPath(), "cannot read the colour image");
    return {};
}

bool SphericalScanReader::visitTile(std::uint64_t tileIndex, const Visitor& visitor) const
{
    if (tileIndex >= m_layout.tiles.size())
        return true;
    const NbcTile& tile = m_layout.tiles[tileIndex];
    std::vector<std::byte> compressed;
    if (!readTile(m_file, tile, compressed)) {
        logFileProblem(m_file.getPath(), "cannot read tile " + std::to_string(tileIndex));
        return false;
    }

    const NbcHeader& header = m_layout.header;
    const std::size_t side = header.tileSize;
    TilePlanes planes(side * side);
    if (!planes.decode(tile, compressed)) {
        logFileProblem(m_file.getPath(), "tile " + std::to_string(tileIndex) + " is damaged and reads as zeros");
        planes = TilePlanes(side * side);
    }

    const std::uint64_t firstColumn = tileIndex / m_layout.tileRows * side;
    const std::uint64_t firstRow = tileIndex % m_layout.tileRows * side;
    std::vector<double> elevations(side);
    for (std::size_t i = 0; i < side; ++i)
        elevations[i] = header.model.elevation.gridAngle(firstRow + i);

    std::size_t cell = 0;
    for (std::uint64_t column = firstColumn; column < firstColumn + side; ++column) {
        const double azimuth = header.model.azimuth.gridAngle(column);
        for (std::uint64_t row = firstRow; row < firstRow + side; ++row, ++cell) {
            const NBVector4ub color = pixelColor(column, row);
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
    return true;
}

} // namespace Varnholt::Stratavox::Formats
