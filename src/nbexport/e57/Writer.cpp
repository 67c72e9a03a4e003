/*
 * Appends the binary sections of point sets and images as they come, and gathers their headers and
 * positions in `m_contents` for the XML that follows them. The sections share the end of one
 * `PagedFile`, so a point set has to be ended before an image, another point set or `close`; calls
 * out of that order throw. The constructor reserves the file header's bytes, which `close` fills
 * in once the size and the XML's offset are known.
 */
#include <nbexport/e57/Writer.h>

#include <nbexport/e57/Error.h>
#include <nbexport/e57/LittleEndian.h>
#include <nbexport/foundation/NBUUID.h>

#include <algorithm>

namespace Varnholt::Stratavox::E57 {
namespace {

constexpr std::size_t kFileHeaderSize = 48;

// `fileSize` and `xmlOffset` are physical, checksums included, while `xmlLength` counts the bytes
// of the text alone. The parts add up to 8 + 2 * 4 + 4 * 8 = 48 bytes; any other sum would not
// match the return type.
std::array<std::byte, kFileHeaderSize> fileHeader(std::uint64_t fileSize, std::uint64_t xmlOffset,
                                                  std::uint64_t xmlLength)
{
    constexpr std::array kSignature{'A', 'S', 'T', 'M', '-', 'E', '5', '7'};
    constexpr std::uint32_t kMajorVersion = 1;
    constexpr std::uint32_t kMinorVersion = 0;
    return littleEndian(kSignature, kMajorVersion, kMinorVersion, fileSize, xmlOffset, xmlLength, PagedFile::kPageSize);
}

void growBounds(std::array<Interval, 3>& bounds, const PointBlock& block, std::size_t count)
{
    auto [x, y, z] = bounds;
    const auto grow = [](Interval& interval, double value) {
        // A NaN leaves the interval as it is: comparisons with it are false, and `min` and `max`
        // then return their first argument.
        interval = {std::min(interval.minimum, value), std::max(interval.maximum, value)};
    };
    for (std::size_t i = 0; i < count; ++i) {
        grow(x, block.cartesianX[i]);
        grow(y, block.cartesianY[i]);
        grow(z, block.cartesianZ[i]);
    }
    bounds = {x, y, z};
}

RecordsLocation writeGroupSection(PagedFile& file, std::span<const ColumnGroup> groups)
{
    const auto fieldOf = [&](std::string_view name, std::int64_t ColumnGroup::*member) {
        // At least one bit wide: readers find the records of a section by its bits.
        const std::int64_t maximum = std::max<std::int64_t>(1, std::ranges::max(groups, {}, member).*member);
        return Field{name, Field::Type::Integer, 0, maximum};
    };
    RecordSection section(file, {fieldOf("idElementValue", &ColumnGroup::columnIndex),
                                 fieldOf("startPointIndex", &ColumnGroup::startPointIndex),
                                 fieldOf("pointCount", &ColumnGroup::pointCount)});
    for (const ColumnGroup& group : groups) {
        const std::array<Column, 3> record{std::span(&group.columnIndex, 1), std::span(&group.startPointIndex, 1),
                                           std::span(&group.pointCount, 1)};
        section.write(record, 1);
    }
    return section.finish();
}

} // namespace

Writer::Writer(const std::wstring& path) : m_file(path)
{
    m_contents.guid = NBUUID::CreateLegacyString(NBUUID());
    m_file.append(littleEndian(kZeros<kFileHeaderSize>));
}

void Writer::beginPointSet(const Data3D& header)
{
    requireNoOpenPointSet();
    m_contents.pointSets.push_back({header});
    m_points.emplace(m_file, prototypeOf(header));
}

void Writer::writePoints(const PointBlock& block, std::size_t count)
{
    RecordSection& points = openPoints();
    StoredPointSet& pointSet = m_contents.pointSets.back();
    // The stored header picks the columns, so the block needs the same fields. The bounds grow
    // after the records have been accepted.
    points.write(block.columns(pointSet.header), count);
    if (pointSet.header.fields.cartesian)
        growBounds(pointSet.cartesianBounds, block, count);
}

void Writer::endPointSet(std::span<const ColumnGroup> groups)
{
    RecordSection& points = openPoints();
    StoredPointSet& pointSet = m_contents.pointSets.back();
    // The groups go to the end of the file as a section of their own, so the points' section has
    // to be finished first.
    pointSet.points = points.finish();
    m_points.reset();
    if (!groups.empty())
        pointSet.columnGroups = writeGroupSection(m_file, groups);
}

void Writer::writeImage(const Image2D& header, std::span<const std::byte> jpeg)
{
    requireNoOpenPointSet();
    m_contents.images.push_back({header, writeBlobSection(m_file, jpeg)});
}

void Writer::close()
{
    requireNoOpenPointSet();
    const std::string xml = m_contents.toXml();
    const std::uint64_t xmlOffset = PagedFile::toPhysical(m_file.logicalSize());
    m_file.append(std::as_bytes(std::span(xml)));
    // Writes out the first page with its zeroed header too, unless that has happened before;
    // `overwrite` then reads the page back, fills in the header and seals it again.
    m_file.finishPages();
    m_file.overwrite(0, fileHeader(m_file.physicalSize(), xmlOffset, xml.size()));
    m_file.close();
}

RecordSection& Writer::openPoints()
{
    if (!m_points)
        throw Error("no point set is open");
    return *m_points;
}

void Writer::requireNoOpenPointSet() const
{
    if (m_points)
        throw Error("a point set is still open");
}

} // namespace Varnholt::Stratavox::E57
