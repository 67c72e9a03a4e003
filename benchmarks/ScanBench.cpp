/*
 * Measures the two ends of scan handling by themselves: decoding stored containers into global
 * coordinates, and building a new scan file from loose points. Reading walks through the
 * containers of the sample one after another. Writing feeds an exporter from a small pool of
 * random points and includes the final step that produces the file. Both report points per second
 * of wall-clock time.
 */
#include "Harness.h"

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>
#include <nbexport/export/unifier/NBSExporter.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <random>
#include <stdexcept>

namespace Varnholt::Stratavox::Bench {
namespace {

/// Reading, checking and decoding every container on one thread: the floor under every export.
void readContainers(benchmark::State& state)
{
    const auto project = openSample(kSamplePoints);
    // Both buffers live outside the loops, so their memory can be reused from one container to the
    // next.
    ContainerPoints points;
    std::vector<NBVector3d> positions;
    while (state.KeepRunning()) {
        for (const VoxelTreeRunTime* scan : project->getPointCloudProject()->getAllScans()) {
            for (std::size_t i = 0; i < scan->getAmountOfVoxelContainers(); ++i) {
                const VoxelContainer& container = *scan->getVoxelContainerAt(i);
                // The order matters: the conversion works on the records that `readPoints` has
                // just filled, and is skipped if that failed.
                if (!container.readPoints(points) ||
                    !VoxelTreeRawPointConverter::rawPointsToGlobalCoords(container, points.records, positions))
                    throw std::runtime_error("could not read the sample");
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamplePoints);
}

/// Exporter and indexer on points in no order at all, their worst case.
void indexUnsortedPoints(benchmark::State& state)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> metres(0, 30);
    // A pool of 20 million / 20 = 1 million points is enough. The loop below starts again at its
    // front after each million, so each position is written 20 times.
    std::vector<BasicOctreeImportPoint> points(kSamplePoints / 20);
    for (BasicOctreeImportPoint& point : points)
        point.position = {500'000 + metres(random), 5'400'000 + metres(random), metres(random)};

    const std::wstring path = outputPath(L"indexed.nbs");
    while (state.KeepRunning()) {
        Export::NBSExporter<BasicOctreeImportPoint> exporter(path);
        exporter.setHasIntensity(true);
        for (std::size_t i = 0; i < kSamplePoints; ++i)
            exporter.writePoint(points[i % points.size()]);
        if (!exporter.writeOutNBS())
            throw std::runtime_error("could not write the scan");
    }
    Filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kSamplePoints);
}

BENCHMARK(readContainers)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(indexUnsortedPoints)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Varnholt::Stratavox::Bench
