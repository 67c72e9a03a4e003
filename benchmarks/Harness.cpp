/*
 * Runs an export job once and sets its speed beside that of a plain write loop on the same
 * machine. The loop runs on the first measured job, and later jobs in the process reuse its rate.
 * The kernel's memory peak is reset just before a job and read after it, so the two steps must
 * enclose the job. Sample scans are written on first use and found again by their paths.
 */
#include "Harness.h"

#include <sample/Survey.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/foundation/NBTimer.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/OutputFile.h>

#include <malloc.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace Varnholt::Stratavox::Bench {
namespace {

/// Points per second of the obvious way to write a PTS file, from points that are already in memory.
double measureYardstick()
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> metres(0, 30);
    std::vector<std::pair<NBVector3d, NBVector4ub>> points(kSamplePoints);
    for (auto& [position, rgba] : points) {
        position = {500'000 + metres(random), 5'400'000 + metres(random), 250 + metres(random)};
        const auto shade = static_cast<unsigned char>(random());
        rgba = {shade, shade, shade, shade};
    }

    const std::wstring path = outputPath(L"yardstick.pts");
    // The points are ready before the clock starts, and it is read after `close`, so the time
    // covers formatting and whatever `close` still has to write.
    NBTimer timer;
    timer.start();
    OutputFile file(path);
    require(file.get() != nullptr, "create the yardstick's file");
    for (const auto& [p, rgba] : points)
        std::fprintf(file.get(), "%.6f %.6f %.6f %i %i %i %i\r\n", p.x, p.y, p.z, rgba.w, rgba.x, rgba.y, rgba.z);
    require(file.close(), "write the yardstick's file");
    const double seconds = timer.getElapsedTimeInSec();
    Filesystem::remove(path);
    return kSamplePoints / seconds;
}

/// Makes the kernel forget the peak so far, after giving back what earlier work has freed.
void resetPeakMemory()
{
    // Freed heap pages that the process still holds count as resident, and the new peak would
    // start from them.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        // The number is read only once the label has matched, so no other word is swallowed.
        // 500000 kB give 500000 * 1024 / 1e6 = 512 MB.
        if (double kibibytes = 0; word == "VmHWM:" && status >> kibibytes)
            return kibibytes * 1024 / 1e6;
    }
    throw std::runtime_error("could not read the peak memory");
}

} // namespace

void require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(std::string("could not ") + what);
}

std::wstring outputPath(const std::wstring& name)
{
    const std::wstring folder = utf8ToWide(NBEXPORT_BENCH_FOLDER);
    require(Filesystem::createDirectory(folder, true), "create the benchmarks' folder");
    return Filesystem::combine(folder, name);
}

std::unique_ptr<NBEngineState> openSample(std::int64_t points)
{
    const std::wstring folder = outputPath(L"sample-" + std::to_wstring(points));
    const std::vector<std::wstring> paths = Sample::scanPaths(folder);
    // The last scan stands for the whole set. If it exists, nothing is written, so a change to the
    // sample's content needs the folder deleted first.
    if (!Filesystem::exists(paths.back()))
        require(Sample::writeScans(folder, static_cast<std::uint64_t>(points)), "write the sample");

    auto state = std::make_unique<NBEngineState>();
    for (const std::wstring& path : paths) {
        auto scan = std::make_unique<VoxelTreeRunTime>(state.get());
        require(isLoaded(scan->loadFromMedium(path)) && state->getPointCloudProject()->addScan(std::move(scan)),
                "load the sample");
    }
    return state;
}

void measureJob(benchmark::State& state, Export::NBExportProcess& job, std::int64_t points,
                std::chrono::milliseconds pause)
{
    // This must come before the peak is reset, or the loop's own points in memory would count as
    // the job's.
    static const double yardstick = measureYardstick();

    resetPeakMemory();
    NBTimer timer;
    timer.start();
    job.start();
    const double seconds = timer.getElapsedTimeInSec() - std::chrono::duration<double>(pause).count();
    require(job.getReturnCode() == NBCode::Success, "run the job");

    const double pointsPerSecond = static_cast<double>(points) / seconds;
    state.SetIterationTime(seconds);
    state.counters["points/s"] = pointsPerSecond;
    state.counters["yardstick/s"] = yardstick;
    // At 3 million points per second against a yardstick of 2 million, this is 1.5.
    state.counters["x_yardstick"] = pointsPerSecond / yardstick;
    state.counters["peak_MB"] = peakMegabytes();
}

void asWholeJob(benchmark::internal::Benchmark* benchmark)
{
    // Manual time makes the library take what `SetIterationTime` was given. The counters are
    // assigned, not summed, so of several iterations only the last would show.
    benchmark->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace Varnholt::Stratavox::Bench
