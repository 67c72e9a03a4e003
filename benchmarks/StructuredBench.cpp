/*
 * Measures jobs on scans that carry a grid: export to E57, export of the panorama as an image, and
 * cancelling such an export. Each benchmark opens a grid, whose files stay on disk for later runs,
 * and then runs jobs whose output is removed after each pass. Most go through the shared
 * measurement; the cancel benchmark keeps its own time, since its job is meant not to succeed.
 */
#include "Harness.h"

#include <sample/Grids.h>
#include <sample/Repository.h>
#include <sample/Survey.h>

#include <nbexport/codec/Png.h>
#include <nbexport/engine/scan/SphericalScanReader.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExportPanoImageTask.h>
#include <nbexport/export/ExportStructuredProject.h>
#include <nbexport/foundation/NBTimer.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/project/NBProjectData.h>

#include <functional>
#include <future>
#include <numbers>
#include <thread>

namespace Varnholt::Stratavox::Bench {
namespace {

using namespace Export;

constexpr std::uint32_t kColumns = 10'000;
constexpr std::uint32_t kRows = 4000;
constexpr std::int64_t kCells = std::int64_t{kColumns} * kRows;
constexpr std::size_t kChannels = 3;

/// A project of one scan with a large grid. Its files are written once, and kept in the build folder.
struct LargeGrid
{
    // The content comes as a function, so that it is only made when the grid has to be written.
    // The name picks the folder, so different content needs a different name, or the files of the
    // other grid would be found and used.
    explicit LargeGrid(
        const std::wstring& name = L"structured", const std::function<Sample::NbcContent()>& content = [] {
            return Sample::sweep(Sample::scanners().front(), kColumns, kRows, kCells);
        })
    {
        // The scan's own points hardly matter here, as the grid is what the jobs are measured on.
        constexpr std::uint64_t kFewPoints = 2000;
        const std::wstring folder = outputPath(name);
        const std::wstring path = Sample::scanPaths(folder).front();
        if (!Filesystem::exists(path))
            require(Sample::writeScans(folder, kFewPoints), "write the scan");
        NBCode code = NBCode::Success;
        scan = project.addScan(path, code, true);
        require(scan != nullptr, "load the scan");
        // The scan itself tells where its grid file belongs, so it has to be loaded before the
        // grid can be written.
        if (!scan->isStructuredScan())
            require(Sample::writeNbc(scan->getNbcFileName(), content()), "write the grid");
        repository = Sample::repositoryOf(project);
    }

    Project::NBProjectData project;
    // Set by the constructor, which throws rather than leave it null.
    const VoxelTreeRunTime* scan = nullptr;
    NBDataRepository repository;
};

// 7072 * 14144 makes 100026368 cells. The grid is twice as high as it is wide, which gives the two
// tiles.
constexpr std::uint64_t kWideTileColumns = 7072;
constexpr std::uint64_t kWideTileRows = 14'144;
constexpr std::int64_t kWideTileCells = kWideTileColumns * kWideTileRows;

/// Some 100 million cells in two tiles as wide as the grid. Without a panorama, the file is under 100 KB: each tile
/// stores only a few thousand cells, of values that do not compress.
Sample::NbcContent wideTiles(bool withPanorama, std::uint64_t columns = kWideTileColumns,
                             std::uint64_t rows = kWideTileRows)
{
    using std::numbers::pi;
    Sample::NbcContent content;
    // The columns span a full turn and the rows half a turn, so the grid covers the whole sphere.
    content.model = {Sample::axisWith(columns, pi, -pi), Sample::axisWith(rows, pi / 2, -pi / 2)};
    content.tileSize = static_cast<std::uint32_t>(columns);
    content.mostStoredCells = 6600;
    content.cellAt = [](std::uint64_t column, std::uint64_t row) {
        // Column and row fill separate halves of the key, so no two cells share one: column 1, row
        // 2 gives 0x0000000100000002. Multiplying by an odd number and folding the high bits down
        // keep the keys distinct, and each run gets the same values.
        std::uint64_t bits = (column << 32 | row) * 0x9E37'79B9'7F4A'7C15;
        bits ^= bits >> 29;
        // The four values take 32, 8, 8 and 16 bits, so that each of the 64 bits is used once.
        return Sample::NbcCell{static_cast<std::uint32_t>(bits), static_cast<std::uint8_t>(bits >> 32),
                               static_cast<std::uint8_t>(bits >> 40), static_cast<std::uint16_t>(bits >> 48)};
    };
    if (withPanorama)
        content.colorAt = [](std::uint64_t, std::uint64_t) { return NBVector3T<unsigned char>(90, 120, 150); };
    return content;
}

void exportSphericalGrid(benchmark::State& state)
{
    LargeGrid grid;
    const std::wstring path = outputPath(L"spherical.e57");
    while (state.KeepRunning()) {
        ExportStructuredProject job(&grid.project, &grid.repository, path, {}, false);
        measureJob(state, job, kCells, ExportProject::kOpeningPause);
        // The size of the raw image, 40 million cells * 3 bytes = 120 MB, to be held against
        // `peak_MB`.
        state.counters["panorama_MB"] = kCells * kChannels / 1e6;
        Filesystem::remove(path);
    }
}

/// The seconds that the codecs alone take to decode the image and to encode it again, into memory made ready before.
double measureCodecs(const std::wstring& nbcPath, const std::wstring& outputFile, bool png)
{
    const std::vector<std::uint8_t> jpeg = Formats::SphericalScanReader(nbcPath).readJpeg();
    // The rows are sized for the default grid, 4000 of 30000 bytes each, so the image must have
    // just these dimensions.
    RgbRows rows(kRows, std::vector<std::uint8_t>(kColumns * kChannels));
    NBTimer timer;
    timer.start();
    require(decodeJpeg(jpeg.data(), rows, static_cast<std::uint32_t>(jpeg.size())), "decode the image");
    const double decoding = timer.getElapsedTimeInSec();

    std::vector<std::uint8_t> image;
    // This copy falls between the two timed spans and is not counted. Only the JPEG writer needs
    // the pixels in one block.
    for (const auto& row : rows)
        image.insert(image.end(), row.begin(), row.end());
    const auto pixelAt = [&](auto column, auto row, auto& red, auto& green, auto& blue, auto& alpha) {
        // The pixels are packed as red, green and blue: column 2 starts at byte 6.
        const std::uint8_t* const rgb = &rows[row][column * kChannels];
        std::tie(red, green, blue, alpha) = std::tuple(rgb[0], rgb[1], rgb[2], std::uint8_t{255});
    };
    timer.start();
    require(png ? writePngFile(outputFile, kRows, kColumns, pixelAt)
                : writeJpegFile(outputFile, image.data(), kRows, kColumns),
            "encode the image");
    return decoding + timer.getElapsedTimeInSec();
}

void exportPanorama(benchmark::State& state, bool png)
{
    LargeGrid grid;
    const std::wstring folder = outputPath(L"panoramas");
    while (state.KeepRunning()) {
        require(Filesystem::createDirectory(folder), "create the folder");
        // The codecs run before the job, so that `measureJob` resets the peak after them. Their
        // file lies in the same folder and is removed along with the job's.
        const double codecs = measureCodecs(grid.scan->getNbcFileName(), Filesystem::combine(folder, L"alone"), png);
        ExportPanoImageTask job({grid.scan->getId()}, &grid.project, &grid.repository, folder, png ? L"png" : L"jpeg");
        measureJob(state, job, kCells);
        // Cells divided by the rate give back the job's seconds, so `measureJob` must have run. 40
        // million at 20 million per second are 2 s; with 1.6 s for the codecs this is 1.25.
        state.counters["time/codecs"] = kCells / state.counters["points/s"] / codecs;
        Filesystem::removeAll(folder);
    }
}

/// What a small file that claims a large grid costs, in either kind of grid.
void exportWideTiles(benchmark::State& state, bool cartesianGrid)
{
    LargeGrid grid(L"wide-tiles", [] { return wideTiles(false); });
    const std::wstring path = outputPath(L"wide-tiles.e57");
    while (state.KeepRunning()) {
        ExportStructuredProject job(&grid.project, &grid.repository, path, {}, cartesianGrid);
        // A spherical export is rated by all cells of the grid, a Cartesian one by the estimated
        // visible points, so the two rates do not compare directly.
        measureJob(state, job,
                   cartesianGrid ? static_cast<std::int64_t>(grid.scan->getEstimatedNumberOfVisiblePoints())
                                 : kWideTileCells,
                   ExportProject::kOpeningPause);
        state.counters["file_KB"] =
            static_cast<double>(Filesystem::fileSize(grid.scan->getNbcFileName()).value_or(0)) / 1e3;
        Filesystem::remove(path);
    }
}

void exportWideTilePanorama(benchmark::State& state, bool png)
{
    // The colours make this different content from `exportWideTiles`, hence a folder of its own.
    LargeGrid grid(L"wide-tile-panorama", [] { return wideTiles(true); });
    const std::wstring folder = outputPath(L"wide-tile-panoramas");
    while (state.KeepRunning()) {
        require(Filesystem::createDirectory(folder), "create the folder");
        ExportPanoImageTask job({grid.scan->getId()}, &grid.project, &grid.repository, folder, png ? L"png" : L"jpeg");
        measureJob(state, job, kWideTileCells);
        state.counters["panorama_MB"] = kWideTileCells * kChannels / 1e6;
        Filesystem::removeAll(folder);
    }
}

/// How long a cancel waits while a large panorama is written, from `cancel` until `start` returns. The job must end
/// as cancelled and leave nothing behind.
void cancelPanorama(benchmark::State& state, std::uint64_t columns, std::uint64_t rows)
{
    // Long enough for the encoder to be well into the image.
    constexpr std::chrono::milliseconds kWhileWriting{200};
    constexpr std::chrono::milliseconds kLookAgain{1};
    // The size is part of the folder's name, so that each size keeps its own grid.
    const std::wstring size = std::to_wstring(columns) + L"x" + std::to_wstring(rows);
    LargeGrid grid(L"panorama-" + size, [=] { return wideTiles(true, columns, rows); });
    const std::wstring folder = outputPath(L"cancelled-panoramas");
    while (state.KeepRunning()) {
        require(Filesystem::createDirectory(folder), "create the folder");
        ExportPanoImageTask job({grid.scan->getId()}, &grid.project, &grid.repository, folder, L"png");
        // The future is declared after the job. If something below throws, its destructor waits
        // for the thread before the job is destroyed.
        std::future<void> running = std::async(std::launch::async, [&] { job.start(); });
        // The encoder's file appears once the grid has loaded.
        while (Filesystem::listOrEmpty(folder).empty() && running.wait_for(kLookAgain) != std::future_status::ready) {
        }
        // The wait above also ends when the job finishes without a file, so an early failure
        // cannot keep it looping.
        std::this_thread::sleep_for(kWhileWriting);
        NBTimer timer;
        timer.start();
        job.cancel();
        // Returns once `start` has returned, and passes on what it threw.
        running.get();
        const double seconds = timer.getElapsedTimeInSec();
        // The folder must be checked before it is cleared, or leftovers of the job would go
        // unnoticed.
        require(job.getReturnCode() == NBCode::Cancelled && Filesystem::listOrEmpty(folder).empty(),
                "cancel the panorama and leave nothing of it");
        state.SetIterationTime(seconds);
        state.counters["cancel_wait_ms"] = seconds * 1e3;
        state.counters["panorama_MB"] = static_cast<double>(columns * rows * kChannels) / 1e6;
        Filesystem::removeAll(folder);
    }
}

BENCHMARK(exportSphericalGrid)->Apply(asWholeJob);
BENCHMARK_CAPTURE(exportWideTiles, Spherical, false)->Apply(asWholeJob);
BENCHMARK_CAPTURE(exportWideTiles, Cartesian, true)->Apply(asWholeJob);
BENCHMARK_CAPTURE(exportWideTilePanorama, Png, true)->Apply(asWholeJob);
BENCHMARK_CAPTURE(exportWideTilePanorama, Jpeg, false)->Apply(asWholeJob);
BENCHMARK_CAPTURE(exportPanorama, Png, true)->Apply(asWholeJob);
BENCHMARK_CAPTURE(exportPanorama, Jpeg, false)->Apply(asWholeJob);
BENCHMARK_CAPTURE(cancelPanorama, WideTiles, kWideTileColumns, kWideTileRows)->Apply(asWholeJob);
// 40000 * 29000 cells of 3 bytes are 3480 MB of raw image, against some 300 MB in the case before.
BENCHMARK_CAPTURE(cancelPanorama, Large, 40'000, 29'000)->Apply(asWholeJob);

} // namespace
} // namespace Varnholt::Stratavox::Bench
