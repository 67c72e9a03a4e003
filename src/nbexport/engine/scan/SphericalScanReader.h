#pragma once

#include <nbexport/codec/Jpeg.h>
#include <nbexport/engine/scan/NbcLayout.h>
#include <nbexport/foundation/files/NBIOSource.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <functional>
#include <limits>
#include <memory>
#include <mutex>

namespace Varnholt::Stratavox::Formats {

/// Grid columns from `begin` up to, but without, `end`.
struct ColumnRange
{
    std::uint64_t begin = 0;
    std::uint64_t end = std::numeric_limits<std::uint64_t>::max();
};

/// The one decoder of .nbc files: a scanner's spherical grid, in compressed tiles, and its colour image.
///
/// It holds the decoded image and decodes a tile each time it is visited. Several threads may use it at once.
class SphericalScanReader
{
public:
    /// One cell, in the scanner's own frame: metres and radians. The range is 0 where nothing was measured.
    struct RawSphericalPixel
    {
        double range = 0;
        double azimuth = 0;
        double elevation = 0;
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        std::uint16_t intensity = 0;
    };

    using Visitor = std::function<void(const RawSphericalPixel&, std::uint64_t column, std::uint64_t row)>;
    using SidecarRecord = std::array<std::byte, 28>;

    /// A file that does not load is logged, and leaves a reader without tiles or image. Throws `std::bad_alloc` when
    /// memory runs out, also inside the image's decoder, which is logged: that says nothing of the file.
    explicit SphericalScanReader(const std::wstring& path);

    bool isValid() const { return !m_layout.tiles.empty(); }
    const std::wstring& getPath() const { return m_path; }
    const NbcLayout& getLayout() const { return m_layout; }

    /// False when the image is missing or damaged. What was not decoded is black.
    bool hasValidColors() const { return m_hasValidColors; }
    /// Opaque inside the decoded image, all zero outside it.
    NBVector4ub pixelColor(std::uint64_t column, std::uint64_t row) const;
    /// Moves the decoded image out of the reader.
    RgbImage takeColors() && { return std::move(m_colors); }
    /// The image as it is stored. Empty when there is none or, with a log line, when it cannot be read.
    std::vector<std::uint8_t> readJpeg() const;

    /// Visits the tile's square column by column, also where it overhangs the grid; a side longer than both the grid's
    /// and 256 cells is cut to the longer of these. Only the columns in `columns` are visited, so that a wide tile can
    /// be taken in parts; each part decodes the tile again. Tiles are numbered column by column too. One that cannot
    /// be decoded is logged, and its measurements read as zero. False, with a log line and no visit, when the file
    /// itself can no longer be read.
    bool visitTile(std::uint64_t tileIndex, const Visitor& visitor, ColumnRange columns = {}) const;

    /// The records of the ".diff" file beside the scan; none when that is missing or cut short.
    const std::vector<SidecarRecord>& getSidecarRecords() const { return m_sidecarRecords; }

private:
    bool readAt(std::uint64_t position, std::span<std::byte> target) const;
    /// After a failed `readAt`, the system's reason, or 0 when the file holds too few bytes.
    int readError() const;
    /// `openError` is the system's reason why the file did not open, or 0.
    bool loadLayout(int openError);
    bool decodeColors();
    void throwIfOutOfMemory(int decodeError) const;
    void loadSidecar();
    std::wstring displayName() const;

    std::wstring m_path;
    std::unique_ptr<IO::NBIOSource> m_source;
    mutable std::mutex m_sourceMutex; ///< Held for a read alone: tiles are inflated side by side.
    NbcLayout m_layout;
    RgbImage m_colors;
    bool m_hasValidColors = false;
    std::vector<SidecarRecord> m_sidecarRecords;
};

} // namespace Varnholt::Stratavox::Formats
