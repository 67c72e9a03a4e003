/*
 * Measures how long it takes to unify the sample's scans into one file, with a fine voxel, a
 * coarse one, and with little memory reported. While the job runs, a second thread polls its
 * status text and credits the time to the current stage. These sums join the job's other counters
 * once that thread has ended.
 */
#include "Harness.h"

#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/MemoryTesting.h>
#include <nbexport/foundation/NBTimer.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <unistd.h>

#include <array>
#include <fstream>
#include <thread>

namespace Varnholt::Stratavox::Bench {
namespace {

using namespace Export;

/// So fine that nearly every point is kept.
constexpr double kVoxel = 0.0001;
/// Coarse enough that most points are thinned away.
constexpr double kCoarseVoxel = 0.02;
constexpr std::uint64_t kScarceMemory = 512'000'000;

/// Adds up the time that a job spends in each stage, as its status text tells it.
void timeStages(const std::stop_token& stop, const UnifierTask& job, benchmark::UserCounters& seconds)
{
    constexpr std::array<std::pair<const wchar_t*, const char*>, 4> kStages{
        {{L"Preprocessing", "bounds_s"}, {L"Indexing", "build_s"}, {L"Sorting", "sort_s"}, {L"Exporting", "write_s"}}};
    // The timer restarts on each turn and measures the real interval, which may exceed 5 ms. It
    // all goes to the stage seen at its end, so a change of stage is off by at most one interval.
    for (NBTimer timer; !stop.stop_requested();) {
        timer.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::wstring status = job.getProgressString();
        for (const auto& [text, counter] : kStages) {
            if (status.starts_with(text))
                seconds[counter] += timer.getElapsedTimeInSec();
        }
    }
}

void unifyInCells(benchmark::State& state, double voxel)
{
    const auto project = openSample(state.range());
    const std::wstring path = outputPath(L"unified.nbs");
    while (state.KeepRunning()) {
        NBEngineStateDataSource source(*project, true);
        UnifierTask job(source, path, {100.0, voxel});
        // The poller writes here and not into `state.counters`, which `measureJob` fills on the
        // other thread.
        benchmark::UserCounters stageSeconds;
        {
            // At the end of the block the thread is told to stop and joined, so the sums are
            // complete before they are merged.
            const std::jthread poller([&](const std::stop_token& stop) { timeStages(stop, job, stageSeconds); });
            measureJob(state, job, state.range());
        }
        state.counters.merge(stageSeconds);
        Filesystem::remove(path);
    }
}

void unify(benchmark::State& state)
{
    unifyInCells(state, kVoxel);
}

void unifyAt2cm(benchmark::State& state)
{
    unifyInCells(state, kCoarseVoxel);
}

/// The figures of a machine that has only `kScarceMemory`, and nothing but this process on it.
NBMemoryStats scarceMemory()
{
    std::uint64_t mappedPages = 0;
    std::uint64_t residentPages = 0;
    std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
    const std::uint64_t resident = residentPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // With 200 MB resident, 312 MB are left. Beyond 512 MB, `min` makes that zero where the
    // unsigned difference would wrap around.
    return {kScarceMemory - std::min(resident, kScarceMemory), kScarceMemory};
}

void unifyIn512MB(benchmark::State& state)
{
    const Memory::ScopedStats stats(scarceMemory);
    unify(state);
}

BENCHMARK(unify)->Arg(10'000'000)->Arg(kSamplePoints)->Arg(100'000'000)->Apply(asWholeJob);
BENCHMARK(unifyAt2cm)->Arg(kSamplePoints)->Apply(asWholeJob);
BENCHMARK(unifyIn512MB)->Arg(100'000'000)->Apply(asWholeJob);

} // namespace
} // namespace Varnholt::Stratavox::Bench
