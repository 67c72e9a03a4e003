#pragma once

#include <nbexport/e57/Contents.h>
#include <nbexport/e57/PagedFile.h>
#include <nbexport/e57/PointBlock.h>

namespace Varnholt::Stratavox::E57 {

/// The points of one grid column, which lie side by side in their point set.
struct ColumnGroup
{
    std::int64_t columnIndex = 0;
    std::int64_t startPointIndex = 0;
    std::int64_t pointCount = 0;
};

/// Streams point sets and panoramas into an ASTM E57 1.0 file, one after the other, in constant memory.
///
/// Every failure throws `Error`. The file header is written last, by `close`, so no reader takes an interrupted file
/// for a whole one. For one thread at a time.
class Writer
{
public:
    /// Creates the file, or empties it.
    explicit Writer(const std::wstring& path);

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void beginPointSet(const Data3D& header);

    /// Adds the first `count` points of the block to the open point set.
    void writePoints(const PointBlock& block, std::size_t count);

    /// Ends the open point set, grouping it by column if groups are given.
    void endPointSet(std::span<const ColumnGroup> groups = {});

    /// Adds a panorama, while no point set is open.
    void writeImage(const Image2D& header, std::span<const std::byte> jpeg);

    /// Completes the file, while no point set is open.
    void close();

private:
    RecordSection& openPoints();
    void requireNoOpenPointSet() const;

    Contents m_contents;
    PagedFile m_file;
    std::optional<RecordSection> m_points;
};

} // namespace Varnholt::Stratavox::E57
