/*
 * Turns each scanner's view of the hall into a grid of cells and has it written beside that
 * scanner's scan. A sweep computes nothing up front: it returns callbacks that cast a ray whenever
 * the writer asks for a cell or a colour. The same point count must go to gridCells and
 * writeGrids, as both derive the grid sizes from it.
 */
#include <sample/Grids.h>

#include <sample/Survey.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/geometry/VectorMath.h>

#include <numbers>

namespace Varnholt::Stratavox::Sample {
namespace {

constexpr double kPi = std::numbers::pi;
/// Angle units in half of a row's height.
constexpr double kUnitsPerHalfRow = 50;

} // namespace

NbcContent sweep(const Scanner& scanner, std::uint64_t columns, std::uint64_t rows, std::uint64_t measuredCells)
{
    NbcContent content;
    content.model = {axisWith(columns, kPi, -kPi), axisWith(rows, kPi / 2, -kPi / 2)};
    // Both axes run from high to low, so their steps are negative and the minus sign makes the
    // unit positive. With 1000 rows it is pi / 1000 / 2 / 50, about 0.0000314 rad.
    content.angleScale = -content.model.elevation.step / 2 / kUnitsPerHalfRow;

    // The offsets lead from a cell's corner to its centre.
    NbcCell centre;
    // Twice as many columns as rows gives equal steps, and so 50 units here too. The byte holds
    // 255, so a column may be at most about five times as wide as a row is high.
    centre.azimuthOffset = static_cast<std::uint8_t>(std::lround(-content.model.azimuth.step / 2 / content.angleScale));
    centre.elevationOffset = static_cast<std::uint8_t>(kUnitsPerHalfRow);

    // Everything but the scanner is captured by value, so the callbacks stay valid when the
    // content is moved or copied.
    const auto echoAt = [&scanner, centre, model = content.model, unit = content.angleScale](std::uint64_t column,
                                                                                             std::uint64_t row) {
        const double azimuth = model.azimuth.gridAngle(column) + centre.azimuthOffset * unit;
        const double elevation = model.elevation.gridAngle(row) + centre.elevationOffset * unit;
        return scanner.measure(Math::directionAt(azimuth, elevation));
    };
    content.colorAt = [echoAt](std::uint64_t column, std::uint64_t row) { return echoAt(column, row).color; };
    content.cellAt = [=, unit = content.rangeScale](std::uint64_t column, std::uint64_t row) {
        NbcCell cell = centre;
        // With 10 columns and 25 measured cells, row 2 is measured up to column 4; later cells
        // keep the default range and intensity.
        if (row * columns + column < measuredCells) {
            const Echo echo = echoAt(column, row);
            cell.range = static_cast<std::uint32_t>(std::lround(echo.range / unit));
            cell.intensity = static_cast<std::uint16_t>(echo.intensity * std::numeric_limits<std::uint16_t>::max());
        }
        return cell;
    };
    return content;
}

std::uint64_t gridCells(std::uint64_t pointCount)
{
    std::uint64_t cells = 0;
    for (std::size_t i = 0; i < scanners().size(); ++i) {
        const SweepGrid grid = SweepGrid::holding(pointsOfScan(i, pointCount));
        // Counts unmeasured cells too, as the writer's progress does.
        cells += grid.columns() * grid.rows;
    }
    return cells;
}

bool writeGrids(const std::wstring& folder, std::uint64_t pointCount, const std::stop_token& cancelled,
                std::atomic<std::uint64_t>* cellsWritten)
{
    const std::vector<std::wstring> paths = scanPaths(folder);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::uint64_t count = pointsOfScan(i, pointCount);
        const SweepGrid grid = SweepGrid::holding(count);
        // Paths, scanners and point counts are matched by index alone. The first failure ends the
        // loop, and grids finished before it stay.
        if (!writeNbc(Filesystem::replaceExtension(paths[i], L".nbc"),
                      sweep(scanners()[i], grid.columns(), grid.rows, count), cancelled, cellsWritten))
            return false;
    }
    return true;
}

} // namespace Varnholt::Stratavox::Sample
