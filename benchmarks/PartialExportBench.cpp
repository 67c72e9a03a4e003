/*
 * Relates the cost of exporting a small part of the sample to that of exporting all of it. Each
 * benchmark marks the part, by a limit box or a selected sphere, and builds its job. The
 * comparison then runs a full export once and the partial job in the benchmark loop, both to the
 * same path, which is cleared after each run.
 */
#include "Harness.h"

#include <sample/Hall.h>

#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/export/ExportProject.h>
#include <nbexport/export/ExportRegionsTask.h>
#include <nbexport/foundation/NBTimer.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>

#include <fstream>

namespace Varnholt::Stratavox::Bench {
namespace {

using namespace Export;

constexpr int kFlags = ExportFlags::kIntensity | ExportFlags::kColor;

/// A corner of the hall that holds about one per cent of the sample; `points_%` tells how much exactly.
const NBVector3d kPartCenter = Sample::kHallOrigin;
constexpr double kPartRadius = 5.0;

/// Runs a job that writes the PTS file `path`. Answers the seconds net of the opening pause, and the points written.
std::pair<double, double> timePts(NBExportProcess& job, const std::wstring& path)
{
    NBTimer timer;
    timer.start();
    job.start();
    // A fixed pause left in both times would pull `time_%` towards 100.
    const double seconds =
        timer.getElapsedTimeInSec() - std::chrono::duration<double>(ExportProject::kOpeningPause).count();
    double points = 0;
    // A PTS file begins with its number of points, so the first value read is the count. A failed
    // job throws before the file is opened.
    if (job.getReturnCode() != NBCode::Success || !(std::ifstream(Filesystem::toNative(path)) >> points))
        throw std::runtime_error("could not run the job");
    Filesystem::remove(path);
    return {seconds, points};
}

void compareWithFullExport(benchmark::State& state, NBExportProcess& job, const std::wstring& path)
{
    // The full export gets a state of its own, because the caller's carries the box or the region.
    const auto whole = openSample(kSamplePoints);
    ExportProject fullJob(whole.get(), kFlags, path);
    const auto [fullSeconds, allPoints] = timePts(fullJob, path);
    while (state.KeepRunning()) {
        const auto [seconds, points] = timePts(job, path);
        state.SetIterationTime(seconds);
        state.counters["points_%"] = 100 * points / allPoints;
        // If 200000 of 20 million points are written, `points_%` is 1. A `time_%` far above that
        // is work that does not shrink with the part.
        state.counters["time_%"] = 100 * seconds / fullSeconds;
    }
}

void exportLimitBox(benchmark::State& state)
{
    const auto project = openSample(kSamplePoints);
    project->getActiveLimitBox()->setBox(NBOrientedBoundingBox(NBBox(kPartCenter, 1.7 * kPartRadius)));
    const std::wstring path = outputPath(L"part.pts");
    ExportProject job(project.get(), kFlags, path);
    compareWithFullExport(state, job, path);
}

void exportRegion(benchmark::State& state)
{
    const auto project = openSample(kSamplePoints);
    const auto sphere = std::make_shared<SphereSelectionNode>();
    sphere->spheres.push_back({kPartCenter, kPartRadius});
    LayerNode layer;
    layer.name = L"part";
    layer.operationTree.selection = sphere;
    const int region = project->getPointSelectionManager()->getPointRegionManager()->addLayer(layer);

    const std::wstring path = outputPath(L"part.pts");
    // The task is given just the folder, while `timePts` reads `part.pts` in it, so the layer's
    // name and the file's must stay in step.
    ExportRegionsTask job({region}, project.get(), ExportFileFormat::Pts, Filesystem::parentPath(path));
    compareWithFullExport(state, job, path);
}

BENCHMARK(exportLimitBox)->Apply(asWholeJob);
BENCHMARK(exportRegion)->Apply(asWholeJob);

} // namespace
} // namespace Varnholt::Stratavox::Bench
