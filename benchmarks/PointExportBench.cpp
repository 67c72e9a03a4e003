/*
 * Exports the whole sample at two sizes, as PTS and as E57, through the same job class; the cases
 * differ only in file name and size. The job is built anew in each pass, outside the measured
 * time, and its file is removed afterwards.
 */
#include "Harness.h"

#include <nbexport/export/ExportProject.h>
#include <nbexport/foundation/files/Filesystem.h>

namespace Varnholt::Stratavox::Bench {
namespace {

using namespace Export;

void exportSample(benchmark::State& state, const wchar_t* name)
{
    const auto project = openSample(state.range());
    const std::wstring path = outputPath(name);
    while (state.KeepRunning()) {
        ExportProject job(project.get(), ExportFlags::kIntensity | ExportFlags::kColor, path);
        measureJob(state, job, state.range(), ExportProject::kOpeningPause);
        Filesystem::remove(path);
    }
}

// The small size shows that memory does not grow with the points.
BENCHMARK_CAPTURE(exportSample, Pts, L"sample.pts")->Arg(2'000'000)->Arg(kSamplePoints)->Apply(asWholeJob);
BENCHMARK_CAPTURE(exportSample, E57, L"sample.e57")->Arg(2'000'000)->Arg(kSamplePoints)->Apply(asWholeJob);

} // namespace
} // namespace Varnholt::Stratavox::Bench
