#include "Harness.h"

#include <nbexport/engine/assembly/ProjectAssembly.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/project/NBProjectData.h>
#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/ProjectDescription.h>
#include <nbexport/projectfile/elements/RootElements.h>

#include <fstream>
#include <stdexcept>

namespace Varnholt::Stratavox::Bench {
namespace {

/// A project that lists one scan of the sample many times over, under different ids.
std::wstring writeProjectOf(std::int64_t scanCount, std::int64_t samplePoints)
{
    const std::wstring scanFile = openSample(samplePoints)->getPointCloudProject()->getScanAt(0)->getFileName();
    CnbpVarnholt root;
    CnbpVoxelTreeNodes* scans = root.addVoxelTreeNodes();
    for (std::int64_t index = 0; index < scanCount; ++index) {
        CnbpVoxelTreeRunTime* scan = scans->addVoxelTreeRunTime();
        scan->setId(std::to_wstring(index));
        scan->addPath()->setValue(scanFile);
        scan->addVoxelTreeTranslation()->setX(static_cast<double>(index));
    }
    std::wstring path = outputPath(L"many-scans.nbp");
    if (!Import::writeProjectArchive(root, path))
        throw std::runtime_error("cannot write the project");
    return path;
}

/// All that this process has read from files so far.
double bytesRead()
{
    std::string label;
    double bytes = 0;
    std::ifstream("/proc/self/io") >> label >> bytes;
    return bytes;
}

void openProject(benchmark::State& state)
{
    const std::int64_t scanCount = state.range(0);
    const std::wstring path = writeProjectOf(scanCount, state.range(1));
    const double readBefore = bytesRead();
    while (state.KeepRunning()) {
        Project::NBProjectData project;
        Project::NBProjectIO container(path);
        if (Project::ProjectDescription(&project, path).load(container) != NBCode::Success)
            throw std::runtime_error("cannot open the project");
    }
    state.SetItemsProcessed(state.iterations() * scanCount);
    state.counters["bytes_read_per_scan"] =
        (bytesRead() - readBefore) / static_cast<double>(state.iterations() * scanCount);
    Filesystem::remove(path);
}

// The scans per second must not fall with their number, nor the bytes read grow with their points.
BENCHMARK(openProject)
    ->ArgNames({"scans", "sample_points"})
    ->ArgsProduct({{250, 1000, 4000}, {20'000}})
    ->Args({1000, 2'000'000})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Varnholt::Stratavox::Bench
