/*
 * Reads the layout of a structured scan: header, tile table, then the size and place of the colour
 * image. It decodes neither the image nor the tiles, but works out where each tile's data starts.
 * Blocks must be read in file order, as each begins where the last one ended. Sizes are checked
 * against the file before they are relied on, and a failed check throws InvalidNbc.
 */
#include <nbexport/engine/scan/NbcLayout.h>

#include <nbexport/foundation/files/NBIOSource.h>
#include <nbexport/foundation/geometry/SafeRange.h>
#include <nbexport/foundation/text/SystemReason.h>

#include <bit>
#include <cstring>
#include <string_view>

namespace Varnholt::Stratavox::Formats {
namespace {

// Fields are copied byte for byte from the file into numbers, which fits little-endian machines
// alone.
static_assert(std::endian::native == std::endian::little);

constexpr std::string_view kMagic = "VARNNBSS";
constexpr std::uint64_t kHeaderSize = 220;
// The fields taken per tile in readTileTable must add up to this size, or all later records would
// be read shifted.
constexpr std::uint64_t kTileRecordSize = 58;
constexpr std::uint32_t kTileSizeLimit = 1'000'000;
/// A tile holds no more than 2^16 cells, and takes at least its record. Oversized tiles must not let a few bytes stand
/// for a grid that would fill the memory and the disk.
constexpr std::uint64_t kMostCellsPerByte = 65'536 / kTileRecordSize;

void require(bool condition, const char* problem)
{
    if (!condition)
        throw InvalidNbc(problem);
}

/// The next bytes of a file, taken apart field by field.
class Block
{
public:
    Block(IO::NBIOSource& source, std::uint64_t size, const char* problemIfShort)
    {
        // Checked before the buffer is allocated, so a huge count in a damaged file fails here
        // instead of claiming memory.
        require(size <= static_cast<std::uint64_t>(source.size() - source.tell()), problemIfShort);
        m_bytes.resize(size);
        source.read(m_bytes.data(), std::ssize(m_bytes));
        if (source.fail())
            throw InvalidNbc(withSystemReason("cannot be read", source.readError()));
    }

    template <class... Fields>
    void take(Fields&... fields)
    {
        ((std::memcpy(&fields, &m_bytes[m_taken], sizeof fields), m_taken += sizeof fields), ...);
    }

private:
    std::vector<char> m_bytes;
    std::size_t m_taken = 0;
};

void validateHeader(const NbcHeader& header, std::uint64_t fileSize)
{
    require(header.model.columns() > 0 && header.model.rows() > 0, "the angles describe no usable grid");
    // A tile size of 0 would also divide by zero when the tiles are counted.
    require(header.tileSize > 0 && header.tileSize < kTileSizeLimit, "the tile size is out of range");
    // 65,536 / 58 gives 1,129 cells per byte, so a grid of 10,000 by 5,000 needs a file of at
    // least 44,286 bytes.
    require(header.model.columns() * header.model.rows() / kMostCellsPerByte <= fileSize,
            "the grid is too large for the file");
    require(inSafeRange(header.rangeScale) && inSafeRange(header.angleScale), "a scale is out of range");
}

std::vector<NbcTile> readTileTable(IO::NBIOSource& source, std::uint64_t count, std::uint64_t tileSize)
{
    Block table(source, count * (sizeof(NbcTile::flags) + kTileRecordSize), "the tile table is cut short");
    std::vector<NbcTile> tiles(count);
    // The flags of all tiles come first, followed by all the records, hence two passes.
    for (NbcTile& tile : tiles)
        table.take(tile.flags);
    for (NbcTile& tile : tiles) {
        auto& [ranges, azimuths, elevations, intensities] = tile.planeSizes;
        std::uint16_t size = 0;
        table.take(size, ranges, azimuths, elevations, tile.cellCount, tile.bounds);
        // The sum is formed in int and cannot wrap at 16 bits: three planes of 30,000 make 90,000
        // and are rejected.
        require(ranges + azimuths + elevations <= size, "a tile is smaller than its planes");
        require(tile.cellCount <= tileSize * tileSize, "a tile has more cells than fit in it");
        // The intensities have no size of their own in the file and get the rest: 1000 in total
        // less 400, 200 and 100 leaves 300. The check above keeps this from going negative.
        intensities = static_cast<std::uint16_t>(size - ranges - azimuths - elevations);
    }
    return tiles;
}

} // namespace

NbcHeader NbcHeader::read(IO::NBIOSource& source)
{
    require(!source.fail(), "cannot be opened");
    NbcHeader header;
    std::array<char, kMagic.size()> magic{};
    auto& [azimuth, elevation] = header.model;
    auto& words = header.reservedWords;
    Block(source, kHeaderSize, "the header is cut short")
        .take(magic, words[0], words[1], words[2], azimuth.start, azimuth.end, azimuth.step, elevation.start,
              elevation.end, elevation.step, header.tileSize, header.rangeScale, header.angleScale, header.matrix,
              words[3]);

    require(std::string_view(magic.data(), magic.size()) == kMagic, "not a structured scan");
    validateHeader(header, static_cast<std::uint64_t>(source.size()));
    return header;
}

NbcLayout NbcLayout::read(IO::NBIOSource& source)
{
    NbcLayout layout;
    layout.header = NbcHeader::read(source);
    const std::uint32_t tileSize = layout.header.tileSize;
    // Rounds up so that a partly filled last tile counts: 1,000 columns in tiles of 256 make 4.
    layout.tileColumns = (layout.header.model.columns() + tileSize - 1) / tileSize;
    layout.tileRows = (layout.header.model.rows() + tileSize - 1) / tileSize;
    layout.tiles = readTileTable(source, layout.tileColumns * layout.tileRows, tileSize);

    Block(source, sizeof layout.jpegSize, "the colour image is missing").take(layout.jpegSize);
    const auto fileSize = static_cast<std::uint64_t>(source.size());
    layout.jpegPosition = static_cast<std::uint64_t>(source.tell());
    std::uint64_t position = layout.jpegPosition + layout.jpegSize;
    require(position <= fileSize, "the colour image is cut short");

    // The tiles follow the image without gaps, in table order. If the image ends at 5,000 and the
    // first tile takes 1,000 bytes, the second starts at 6,000.
    for (NbcTile& tile : layout.tiles) {
        tile.position = position;
        for (const std::uint16_t size : tile.planeSizes)
            position += size;
    }
    // Positions never decrease in the loop, so checking the final end covers every tile.
    require(position <= fileSize, "the tiles are cut short");
    return layout;
}

} // namespace Varnholt::Stratavox::Formats
