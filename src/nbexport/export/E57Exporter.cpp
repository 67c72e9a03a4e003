/*
 * Writes scans to an E57 file through a column-wise block that is filled point by point or a grid
 * column at a time. An init method completes `m_header`, sizes the block from it and opens the
 * point set; `writePoint` or `writeColumn` fills the block, `writeBlock` empties it into the file,
 * and `closeScan` flushes the rest. Every use of the writer runs inside `attempt`, which remembers
 * the first E57 error and turns later steps into no-ops. Call `closeScan` before the next init,
 * because that resets the block and its counters.
 */
#include <nbexport/export/E57Exporter.h>

#include <nbexport/e57/Error.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Varnholt::Stratavox::Export {
namespace {

// Spherical grids do not use this size: their block is exactly one column.
constexpr std::size_t kPointsPerBlock = 100'000;
constexpr E57::Limits kByteLimits{0, 255};
constexpr E57::Limits kWordLimits{0, 65'535};
/// 2^32 steps of 0.01 mm.
constexpr double kLargestRange = 42'949.67296;

E57::Pose toE57Pose(const NBTransform& pose)
{
    const NBQuaternion rotation = pose.getRotation().toQuaternion();
    const NBVector3d& translation = pose.getTranslation();
    return {{rotation.w, rotation.x, rotation.y, rotation.z}, {translation.x, translation.y, translation.z}};
}

/// The one of `count` equal cells that lies at `share` of the whole.
std::int32_t cellAt(double share, std::int64_t count)
{
    const double cell = share * static_cast<double>(count);
    // A share of 1 would land one past the end, so it is held to the last cell: with 360 cells,
    // 0.5 gives 180 and 1.0 gives 359. Zero, negative and NaN products give cell 0.
    return cell > 0 ? static_cast<std::int32_t>(std::min(cell, static_cast<double>(count - 1))) : 0;
}

void logDetail(const std::string& text)
{
    NBLog::getLogFile()->addMessage(text, true);
}

} // namespace

E57Exporter::E57Exporter(const std::wstring& path, bool cartesianGrid) : m_cartesianGrid(cartesianGrid)
{
    m_fields.normals = cartesianGrid;
    // If the file cannot be created, `m_writer` stays empty, but the recorded failure keeps every
    // later step from dereferencing it.
    attempt([&] { m_writer.emplace(path); });
}

bool E57Exporter::initUnstructuredScan(const std::wstring& name, const std::wstring& sensorVendor,
                                       const NBTransform& pose)
{
    logDetail("writing new unstructured scan as e57...");
    beginScan(name, sensorVendor, pose);
    m_header.fields.cartesian = true;
    return finishInitializeData3D(kPointsPerBlock);
}

bool E57Exporter::initStructuredScan(const std::wstring& name, const std::wstring& sensorVendor,
                                     const NBTransform& pose, const SphericalModel& model)
{
    logDetail("writing new structured scan as e57...");
    // An empty grid is refused before anything is changed and without setting `m_failure`, so the
    // exporter can go on to another scan. It would also make a spherical block of no size.
    if (model.columns() == 0 || model.rows() == 0) {
        NBLog::getLogFile()->addMessage("Invalid structured scan with width: " + std::to_string(model.columns()) +
                                            " and height: " + std::to_string(model.rows()),
                                        false);
        return false;
    }

    beginScan(name, sensorVendor, pose);
    m_header.fields.cartesian = m_cartesianGrid;
    m_header.fields.spherical = !m_cartesianGrid;
    // Replaces the byte limits from `beginScan`: cartesian grids get their intensity from a byte
    // of `rgba`, spherical ones from the reader's cells.
    m_header.intensityLimits = m_cartesianGrid ? kByteLimits : kWordLimits;
    m_header.grid = E57::Grid{static_cast<std::int64_t>(model.columns()), static_cast<std::int64_t>(model.rows())};
    // The elevation may run downwards, so its ends are sorted; the azimuth keeps its start and end
    // as the model gives them.
    m_header.sphericalBounds =
        E57::SphericalBounds{.rangeMinimum = 0,
                             .rangeMaximum = kLargestRange,
                             .elevationMinimum = std::min(model.elevation.start, model.elevation.end),
                             .elevationMaximum = std::max(model.elevation.start, model.elevation.end),
                             .azimuthStart = model.azimuth.start,
                             .azimuthEnd = model.azimuth.end};
    return finishInitializeData3D(m_cartesianGrid ? kPointsPerBlock : model.rows());
}

bool E57Exporter::writePoint(const NBVector3d& position, const NBVector4ub& rgba, const NBVector3d& normal)
{
    if (!m_scanOpen || !m_header.fields.cartesian)
        return false;

    // There is room for this slot, because the block is emptied as soon as it becomes full.
    const std::size_t slot = m_pointsInBlock++;
    m_block.cartesianX[slot] = position.x;
    m_block.cartesianY[slot] = position.y;
    m_block.cartesianZ[slot] = position.z;
    if (m_header.fields.color) {
        m_block.colorRed[slot] = rgba.x;
        m_block.colorGreen[slot] = rgba.y;
        m_block.colorBlue[slot] = rgba.z;
    }
    if (m_header.fields.intensity)
        m_block.intensity[slot] = rgba.w;
    if (m_header.fields.normals) {
        m_block.normalX[slot] = static_cast<float>(normal.x);
        m_block.normalY[slot] = static_cast<float>(normal.y);
        m_block.normalZ[slot] = static_cast<float>(normal.z);
    }
    if (m_header.grid)
        storeGridCell(position, slot);
    // True without touching the file until the block is full; only then does the answer depend on
    // a write.
    return m_pointsInBlock < m_blockSize || writeBlock();
}

/// A point at the scanner itself has no direction, and counts as level.
void E57Exporter::storeGridCell(const NBVector3d& position, std::size_t slot)
{
    using std::numbers::pi;
    const double range = position.length();
    const double azimuth = std::atan2(position.y, position.x);
    // Rounding can push the quotient just past 1, where `asin` would give NaN; hence the clamp.
    const double elevation = range > 0 ? std::asin(std::clamp(position.z / range, -1.0, 1.0)) : 0.0;
    // Columns run from azimuth -pi to pi and rows from straight up to straight down. In a grid of
    // 360 columns and 180 rows, a point on the positive x axis has both shares at 0.5 and lands in
    // column 180, row 90.
    m_block.columnIndex[slot] = cellAt((azimuth + pi) / (2 * pi), m_header.grid->columns);
    m_block.rowIndex[slot] = cellAt((pi / 2 - elevation) / pi, m_header.grid->rows);
}

bool E57Exporter::writeColumn(std::span<const Formats::SphericalScanReader::RawSphericalPixel> cells,
                              std::int32_t column)
{
    if (!m_scanOpen || !m_header.fields.spherical || cells.size() != m_blockSize)
        return false;

    // The group must be noted before the block is written, while `m_pointsWritten` is still the
    // index of the column's first point. With 1000 rows the groups start at 0, 1000, 2000.
    m_columnGroups.push_back(
        {column, static_cast<std::int64_t>(m_pointsWritten), static_cast<std::int64_t>(cells.size())});
    for (std::size_t i = 0; i < cells.size(); ++i) {
        m_block.sphericalRange[i] = cells[i].range;
        m_block.sphericalAzimuth[i] = cells[i].azimuth;
        m_block.sphericalElevation[i] = cells[i].elevation;
        if (m_header.fields.color) {
            m_block.colorRed[i] = cells[i].red;
            m_block.colorGreen[i] = cells[i].green;
            m_block.colorBlue[i] = cells[i].blue;
        }
        if (m_header.fields.intensity)
            m_block.intensity[i] = cells[i].intensity;
        // Rows are numbered backwards: four cells get 3, 2, 1, 0.
        m_block.rowIndex[i] = static_cast<std::int32_t>(cells.size() - 1 - i);
        m_block.columnIndex[i] = column;
    }
    m_pointsInBlock = cells.size();
    return writeBlock();
}

bool E57Exporter::writeSphericalImage(const Formats::SphericalScanReader& reader, const NBTransform& pose,
                                      const std::wstring& name)
{
    const std::vector<std::uint8_t> jpeg = reader.readJpeg();
    // A missing image is no failure of the file, so `m_failure` stays empty and writing can go on.
    if (jpeg.empty())
        return false;

    const SphericalModel& model = reader.getLayout().header.model;
    // `m_header` outlives `closeScan`, so its guid still ties the image to that scan until the
    // next one begins. The steps may be negative, but a pixel size may not.
    const E57::Image2D image{.guid = NBUUID::CreateLegacyString(NBUUID()),
                             .name = wideToUtf8(Filesystem::basename(name)),
                             .associatedData3DGuid = m_header.guid,
                             .acquisitionDateTime = E57::DateTime::now(),
                             .pose = toE57Pose(pose),
                             .imageWidth = static_cast<std::int64_t>(model.columns()),
                             .imageHeight = static_cast<std::int64_t>(model.rows()),
                             .pixelWidth = std::abs(model.azimuth.step),
                             .pixelHeight = std::abs(model.elevation.step)};
    return attempt([&] { m_writer->writeImage(image, std::as_bytes(std::span(jpeg))); });
}

void E57Exporter::closeScan()
{
    // Clearing the flag first makes a second call harmless. After a failure the flag is already
    // false, so nothing more is written.
    if (!std::exchange(m_scanOpen, false))
        return;
    // The block is written even when it holds no points, as after exactly 100,000 of them. The
    // column groups are empty unless the scan is a spherical grid.
    if (writeBlock() && attempt([&] { m_writer->endPointSet(m_columnGroups); }))
        logDetail("total points written to e57: " + std::to_string(m_pointsWritten));
}

bool E57Exporter::close()
{
    closeScan();
    // A failure while completing the scan shows here too, since `attempt` then refuses to run and
    // answers false.
    return attempt([&] { m_writer->close(); });
}

void E57Exporter::beginScan(const std::wstring& name, const std::wstring& sensorVendor, const NBTransform& pose)
{
    // Starting afresh drops the grid, bounds and coordinate flags of the scan before.
    m_header = {};
    m_header.description = "this file is generated by Varnholt Pelra";
    m_header.guid = NBUUID::CreateLegacyString(NBUUID());
    m_header.name = wideToUtf8(Filesystem::basename(name));
    m_header.sensorVendor = wideToUtf8(sensorVendor);
    m_header.pose = toE57Pose(pose);
    m_header.acquisitionStart = m_header.acquisitionEnd = E57::DateTime::now();
    // A copy, so a `setHas...` call during a scan affects only later ones.
    m_header.fields = m_fields;
    m_header.colorLimits = m_header.intensityLimits = kByteLimits;
}

bool E57Exporter::finishInitializeData3D(std::size_t blockSize)
{
    // The block is built from the header, so the fields and limits must be final by now.
    m_block = E57::PointBlock(m_header, blockSize);
    m_blockSize = blockSize;
    m_pointsInBlock = 0;
    m_pointsWritten = 0;
    m_columnGroups.clear();
    m_scanOpen = attempt([&] { m_writer->beginPointSet(m_header); });
    return m_scanOpen;
}

bool E57Exporter::writeBlock()
{
    // The block counts as empty from here on, so the next point starts again at slot 0.
    const std::size_t count = std::exchange(m_pointsInBlock, 0);
    m_pointsWritten += count;
    return attempt([&] { m_writer->writePoints(m_block, count); });
}

bool E57Exporter::attempt(const std::function<void()>& step)
{
    // The message doubles as the flag for failure, and nothing resets it.
    if (!m_failure.empty())
        return false;
    try {
        step();
        return true;
    } catch (const E57::Error& error) {
        // Closing the scan here makes `writePoint` and `writeColumn` refuse at once, before they
        // touch the block. Exceptions of other types pass through to the caller.
        m_failure = error.what();
        m_scanOpen = false;
        logDetail("[E57 Export] Caught exception during e57 export with message: " + m_failure);
        return false;
    }
}

} // namespace Varnholt::Stratavox::Export
