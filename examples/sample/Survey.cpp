/*
 * Measures the hall with each scanner and writes one scan file per scanner into the support
 * folder. `writeScan` splits the points into runs, which `prepareAhead` has measured by one
 * function and passed on by another to the exporter. The exporter writes the file out once all
 * runs are in. Paths, scanners and point shares are matched by index, in the order of
 * `scanners()`.
 */
#include <sample/Survey.h>

#include <sample/Scanner.h>

#include <nbexport/export/unifier/NBSExporter.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/geometry/NormalUtils.h>
#include <nbexport/foundation/threads/PrepareAhead.h>

namespace Varnholt::Stratavox::Sample {
namespace {

using Point = BasicOctreeImportPoint;

constexpr std::uint64_t kPointsPerRun = 16'384;
constexpr std::size_t kRunsPerBatch = 8;

std::wstring supportFolder(const std::wstring& folder)
{
    return Filesystem::combine(folder, L"site Support");
}

// Position and normal stay in the scanner's own frame; the exporter gets the pose separately.
Point measurePoint(const Scanner& scanner, const NBVector3d& direction)
{
    const Echo echo = scanner.measure(direction);
    Point point;
    point.position = direction * echo.range;
    point.normal = NormalUtils::indexForNormal(NBVector3f(echo.normal));
    // The fourth byte repeats the intensity, which must lie in 0 to 1 to fit; the cast cuts off
    // the fraction, so 0.5 becomes 127.
    point.color = {echo.color.x, echo.color.y, echo.color.z, static_cast<unsigned char>(echo.intensity * 255)};
    point.intensity = echo.intensity;
    return point;
}

bool writeScan(const std::wstring& path, const Scanner& scanner, std::uint64_t count, const std::stop_token& cancelled,
               std::atomic<std::uint64_t>* pointsWritten)
{
    Export::NBSExporter<Point> exporter(path);
    exporter.setHasRGB(true);
    exporter.setHasIntensity(true);
    exporter.setPose({scanner.pose.getTranslation(), scanner.rotationDegrees});

    const SweepGrid grid = SweepGrid::holding(count);
    // A run depends on nothing but its number, so runs need not be measured in order. The vector
    // is cleared first because it may still hold another run's points.
    const auto measureRun = [&](std::uint64_t run, std::vector<Point>& points) {
        points.clear();
        // Cells are taken row by row from the top, and `count` may end before the grid does,
        // leaving its last cells unmeasured.
        for (std::uint64_t cell = run * kPointsPerRun; cell < count && points.size() < kPointsPerRun; ++cell)
            points.push_back(measurePoint(scanner, grid.direction(cell % grid.columns(), cell / grid.columns())));
    };
    const auto writeRun = [&](const std::vector<Point>& points) {
        for (const Point& point : points)
            exporter.writePoint(point);
        // This counts points handed to the exporter, so the counter can reach its final value
        // before the file is written out.
        if (pointsWritten != nullptr)
            *pointsWritten += points.size();
        return !cancelled.stop_requested();
    };
    // Rounds up to take in a partial last run: 20,000 points make two runs, the second with 3,616.
    // No points make no runs.
    const std::uint64_t runs = (count + kPointsPerRun - 1) / kPointsPerRun;
    // After a cancelled run the file is not written out, because `&&` stops at the first false.
    return prepareAhead<std::vector<Point>>(runs, kRunsPerBatch, measureRun, writeRun) &&
           exporter.writeOutNBS(cancelled);
}

} // namespace

std::vector<std::wstring> scanPaths(const std::wstring& folder)
{
    std::vector<std::wstring> paths;
    for (const Scanner& scanner : scanners())
        paths.push_back(Filesystem::combine(supportFolder(folder), scanner.name + L".nbs"));
    return paths;
}

std::uint64_t pointsOfScan(std::size_t index, std::uint64_t pointCount)
{
    // The first scanner takes the odd point: 7 splits into 4 and 3. The shares add up to the whole
    // for exactly two scanners; a third would get another half.
    return index == 0 ? pointCount - pointCount / 2 : pointCount / 2;
}

bool writeScans(const std::wstring& folder, std::uint64_t pointCount, const std::stop_token& cancelled,
                std::atomic<std::uint64_t>* pointsWritten)
{
    if (!Filesystem::createDirectory(supportFolder(folder), true)) {
        logFileProblem(supportFolder(folder), "cannot create the folder");
        return false;
    }
    const std::vector<std::wstring> paths = scanPaths(folder);
    // Scans are written one after the other, and a failure leaves the files of earlier ones in
    // place.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!writeScan(paths[i], scanners()[i], pointsOfScan(i, pointCount), cancelled, pointsWritten))
            return false;
    }
    return true;
}

} // namespace Varnholt::Stratavox::Sample
