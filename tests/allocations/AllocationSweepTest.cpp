// Each allocation of a whole load, save and every job that the host runs, in every format, is refused in turn. Whatever
// fails, the call ends with its failure code or `std::bad_alloc`, leaves no output and nothing in the temporary folder,
// and the same call succeeds next.
//
// Each sweep begins with a call that is not refused, so that what starts once for the process has started: the first
// starts are swept in FirstStartTest.cpp. An export waits out its opening pause at every run, so by default only every
// few requests of an export are refused. ALLOCATION_SWEEP_STRIDE and ALLOCATION_SWEEP_START (from 1) choose the
// requests of every sweep. ALLOCATION_SWEEP_COLD names a folder with a sample written beforehand, by another process,
// and drops the first call: then a script can sweep each request in a process of its own, whose first call also
// starts what is started once, the worker pool among them.

#include <nbexport/annotation/measurements/alMeasurement.h>
#include <nbexport/engine/assembly/ProjectArchive.h>
#include <nbexport/engine/assembly/ProjectAssembly.h>
#include <nbexport/engine/scan/NBDataRepository.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/export/ExportPanoImageTask.h>
#include <nbexport/export/ExportProject.h>
#include <nbexport/export/ExportRegionsTask.h>
#include <nbexport/export/ExportStructuredProject.h>
#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/projectfile/elements/RootElements.h>

#include <sample/Grids.h>
#include <sample/Repository.h>
#include <sample/Site.h>
#include <sample/Survey.h>

#include <support/LogCapture.h>
#include <support/RefusedAllocations.h>
#include <support/TempFolder.h>
#include <support/TemporaryFolderIn.h>
#include <support/TestProject.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <string>

namespace Varnholt::Stratavox::Testing {
namespace {

/// Few enough that a whole sweep of a load stays short; enough for several containers in each scan.
constexpr std::uint64_t kPoints = 300;
/// Of an export, which pauses for a second at each run.
constexpr std::size_t kExportStride = 17;

std::size_t fromEnvironment(const char* name, std::size_t fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::stoul(value) : fallback;
}

struct Sweep
{
    std::size_t first;
    std::size_t stride;
};

Sweep sweepOf(std::size_t defaultStride)
{
    return {fromEnvironment("ALLOCATION_SWEEP_START", 1), fromEnvironment("ALLOCATION_SWEEP_STRIDE", defaultStride)};
}

class AllocationSweep : public testing::Test
{
protected:
    void SetUp() override
    {
        if (coldSample == nullptr) {
            ASSERT_TRUE(Sample::writeScans(sample, kPoints) && Sample::writeGrids(sample, kPoints) &&
                        Sample::writeProject(sample));
        }
    }

    /// Runs `call` with each request of the sweep refused in turn, until a run needs fewer requests than the one
    /// refused, and again without a refusal after each. `call` answers whether it succeeded, and may throw
    /// `std::bad_alloc`. `checkOutput` is told whether it did, and leaves the output folder as it was before the call.
    /// Returns the most requests that one run made.
    std::size_t sweep(const Sweep& sweep, const std::function<bool()>& call,
                      const std::function<void(bool succeeded)>& checkOutput)
    {
        const std::optional<std::vector<std::wstring>> inputs = Filesystem::listed(sample, true);
        EXPECT_TRUE(inputs) << "the inputs cannot be listed";
        if (coldSample == nullptr) {
            EXPECT_TRUE(call()) << "without a refusal";
            checkOutput(true);
        }
        std::size_t mostRequests = 0;
        for (std::size_t refused = sweep.first;; refused += sweep.stride) {
            SCOPED_TRACE("request " + std::to_string(refused));
            bool hasRefused = false;
            bool succeeded = false;
            {
                const RefusedAllocation refusal(refused);
                try {
                    succeeded = call();
                } catch (const std::bad_alloc&) {
                    // One of the ways that a call may end.
                }
                hasRefused = refusal.hasRefused();
                mostRequests = std::max(mostRequests, refusal.requests());
            }
            checkOutput(succeeded);
            EXPECT_THAT(temporary.entries(), testing::IsEmpty());
            EXPECT_EQ(Filesystem::listed(sample, true), inputs);
            const LogCapture log;
            const bool succeedsAgain = call();
            EXPECT_TRUE(succeedsAgain) << "the next attempt after a refusal fails:\n" << log.text();
            checkOutput(succeedsAgain);
            if (!hasRefused || testing::Test::HasFailure())
                return mostRequests;
        }
    }

    const char* coldSample = std::getenv("ALLOCATION_SWEEP_COLD");
    TempFolder input;
    std::wstring sample = coldSample != nullptr ? utf8ToWide(coldSample) : input.path();
    TempFolder output;
    std::wstring projectPath = Sample::projectPath(sample);
    /// The system's temporary folder, for all that is made after it.
    TempFolder temporary;
    TemporaryFolderIn redirected{temporary.path()};
};

TEST_F(AllocationSweep, OfALoad)
{
    std::size_t scans = 0;
    const auto load = [&] {
        Project::NBProjectData project;
        if (openProject(project, projectPath) != NBCode::Success)
            return false;
        scans = project.getPointCloudProject()->getAllScans().size();
        return true;
    };
    const auto writesNothing = [&](bool /*succeeded*/) { EXPECT_THAT(output.entries(), testing::IsEmpty()); };
    const std::size_t requests = sweep(sweepOf(1), load, writesNothing);
    EXPECT_EQ(scans, Sample::scanPaths(sample).size());
    RecordProperty("requests", std::to_string(requests));
}

TEST_F(AllocationSweep, OfAPointExport)
{
    Project::NBProjectData project;
    ASSERT_EQ(openProject(project, projectPath), NBCode::Success);
    const std::wstring path = output / L"site.pts";
    std::string expected;
    const auto exportPoints = [&] {
        Export::ExportProject job(&project, Export::ExportFlags::kColor, path);
        job.start();
        return job.getReturnCode() == NBCode::Success;
    };
    const auto checkOutput = [&](bool succeeded) {
        if (succeeded) {
            // The first export that succeeds is compared with every later one.
            if (expected.empty())
                expected = output.read(L"site.pts");
            EXPECT_EQ(output.read(L"site.pts"), expected);
            Filesystem::remove(path);
        }
        EXPECT_THAT(output.entries(), testing::IsEmpty());
    };
    const std::size_t requests = sweep(sweepOf(kExportStride), exportPoints, checkOutput);
    RecordProperty("requests", std::to_string(requests));
}

TEST_F(AllocationSweep, OfASave)
{
    Project::NBProjectData project;
    ASSERT_EQ(openProject(project, projectPath), NBCode::Success);
    ASSERT_FALSE(project.getMeasurements().empty());
    const std::wstring path = output / L"copy.nbp";
    // What a host saves of a project: its scans, placed and counted, and its annotations.
    const auto save = [&] {
        CnbpVarnholt root;
        if (Import::describeScans(root, Sample::scanPaths(sample), path) != NBCode::Success)
            return false;
        CnbpMeasurements* measurements = root.addMeasurements();
        for (const auto& measurement : project.getMeasurements())
            measurement->onSave(measurements);
        return Import::writeProjectArchive(root, path);
    };
    const auto assemble = [&] {
        return Import::assembleProjectFileWithAssets(Sample::scanPaths(sample), path, &project) == NBCode::Success;
    };
    const auto holdingMeasurements = [&](std::size_t measurements) {
        return [&, measurements](bool succeeded) {
            if (succeeded) {
                Project::NBProjectData saved;
                EXPECT_EQ(openProject(saved, path), NBCode::Success);
                EXPECT_EQ(saved.getMeasurements().size(), measurements);
                Filesystem::remove(path);
            }
            EXPECT_THAT(output.entries(), testing::IsEmpty());
        };
    };
    const std::size_t requests = sweep(sweepOf(1), save, holdingMeasurements(project.getMeasurements().size()));
    const std::size_t assembling = sweep(sweepOf(1), assemble, holdingMeasurements(0));
    RecordProperty("requests", std::to_string(requests));
    RecordProperty("assembling", std::to_string(assembling));
    RecordProperty("requests", std::to_string(requests));
}

/// A job as the host makes it, writing into `output`: a file there, or the folder itself.
using JobMaker = std::function<std::unique_ptr<Export::NBExportProcess>(
    Project::NBProjectData& project, NBDataRepository& repository, const std::wstring& output)>;

struct Job
{
    std::string name;
    JobMaker make;
    /// Whether a failure may keep the files that the job completed before it, as regions and panoramas do. Other jobs
    /// leave nothing.
    bool keepsCompletedFiles;
    /// Of the requests, so that a sweep in the suite stays short.
    std::size_t stride;
};

/// What a job left in the output folder, by relative path: the size of a file, or of a project the points of its
/// scans, and none for a folder. Indexed scans and E57 files carry identifiers of their own, new at each run, so their
/// bytes differ; a project's compressed size varies with them.
using Written = std::map<std::wstring, std::optional<std::uint64_t>>;

std::optional<std::uint64_t> measure(const std::wstring& path)
{
    if (Filesystem::isDirectory(path))
        return std::nullopt;
    if (Export::getFormatForFile(path) != Export::ExportFileFormat::Nbp)
        return Filesystem::fileSize(path).value_or(0);
    Project::NBProjectData project;
    EXPECT_EQ(openProject(project, path), NBCode::Success) << wideToUtf8(path);
    std::uint64_t points = 0;
    for (const VoxelTreeRunTime* scan : project.getPointCloudProject()->getAllScans())
        points += scan->getTotalAmountOfPoints();
    return points;
}

Written writtenIn(const TempFolder& output)
{
    Written written;
    for (const std::wstring& entry : output.entries())
        written[entry] = measure(output / entry);
    return written;
}

void empty(const TempFolder& output)
{
    for (const std::wstring& entry : output.entries()) {
        if (Filesystem::parentPath(entry).empty()) {
            ASSERT_TRUE(Filesystem::removeAll(output / entry)) << wideToUtf8(entry);
        }
    }
}

std::unique_ptr<Export::NBExportProcess> exportTo(Project::NBProjectData& project, const std::wstring& path)
{
    if (!Export::UnifierTask::isUnifiableFormat(path))
        return std::make_unique<Export::ExportProject>(&project, Export::ExportFlags::kColor, path);
    // The task refers to the source, which lives as long as the task.
    struct Unifying : Export::UnifierTask
    {
        Unifying(std::unique_ptr<Export::NBEngineStateDataSource> points, const std::wstring& path)
            : UnifierTask(*points, path, {}), source(std::move(points))
        {}
        std::unique_ptr<Export::NBEngineStateDataSource> source;
    };
    return std::make_unique<Unifying>(std::make_unique<Export::NBEngineStateDataSource>(project, true), path);
}

/// Named in the tests' names.
void PrintTo(const Job& job, std::ostream* stream)
{
    *stream << job.name;
}

Job exportJob(const std::string& name, const std::wstring& extension, std::size_t stride)
{
    return {"ExportTo" + name,
            [extension](Project::NBProjectData& project, NBDataRepository&, const std::wstring& output) {
                return exportTo(project, Filesystem::combine(output, L"site." + extension));
            },
            false, stride};
}

Job regionsJob(Export::ExportFileFormat format, const std::string& name, std::size_t stride)
{
    return {"RegionsIn" + name,
            [format](Project::NBProjectData& project, NBDataRepository&, const std::wstring& output) {
                std::vector<int> ids(project.getPointSelectionManager()->getPointRegionManager()->getNumUserRegions());
                std::iota(ids.begin(), ids.end(), PointRegionManager::getMinRegionIndex());
                auto job = std::make_unique<Export::ExportRegionsTask>(ids, &project, format, output);
                job->setExportFlags(Export::ExportFlags::kColor);
                return job;
            },
            true, stride};
}

Job structuredJob(bool cartesian, std::size_t stride)
{
    return {cartesian ? "StructuredInCartesianGrid" : "StructuredInSphericalGrid",
            [cartesian](Project::NBProjectData& project, NBDataRepository& repository, const std::wstring& output) {
                return std::make_unique<Export::ExportStructuredProject>(&project, &repository,
                                                                         Filesystem::combine(output, L"site.e57"),
                                                                         Sample::worldToGeoGlobal(project), cartesian);
            },
            false, stride};
}

Job panoramasJob(const std::string& name, const std::wstring& format, std::size_t stride)
{
    return {"PanoramasIn" + name,
            [format](Project::NBProjectData& project, NBDataRepository& repository, const std::wstring& output) {
                std::vector<std::wstring> ids;
                for (const VoxelTreeRunTime* scan : project.getPointCloudProject()->getAllScans())
                    ids.push_back(scan->getId());
                return std::make_unique<Export::ExportPanoImageTask>(ids, &project, &repository, output, format);
            },
            true, stride};
}

class AllocationSweepOfAJob : public AllocationSweep, public testing::WithParamInterface<Job>
{};

TEST_P(AllocationSweepOfAJob, EndsOnlyItsCall)
{
    const Job& job = GetParam();
    Project::NBProjectData project;
    ASSERT_EQ(openProject(project, projectPath), NBCode::Success);
    NBDataRepository repository = Sample::repositoryOf(project);
    const auto run = [&] {
        const std::unique_ptr<Export::NBExportProcess> started = job.make(project, repository, output.path());
        started->start();
        return started->getReturnCode() == NBCode::Success;
    };
    std::optional<Written> expected;
    std::vector<Written> keptByFailures;
    const auto checkOutput = [&](bool succeeded) {
        const Written written = writtenIn(output);
        if (succeeded) {
            // The first run that succeeds is compared with every later one.
            if (!expected)
                expected = written;
            EXPECT_EQ(written, *expected);
        } else if (job.keepsCompletedFiles) {
            keptByFailures.push_back(written);
        } else {
            EXPECT_THAT(written, testing::IsEmpty()) << "after a failure";
        }
        // What a failure kept is each a file that the job completes, as a run that succeeds writes it; and not all of
        // them, since a job that has completed every file has succeeded.
        if (expected) {
            for (const Written& kept : keptByFailures) {
                EXPECT_LT(kept.size(), expected->size())
                    << "a failure after every file was complete: " << testing::PrintToString(kept);
                for (const auto& entry : kept)
                    EXPECT_THAT(*expected, testing::Contains(entry)) << "kept after a failure";
            }
            keptByFailures.clear();
        }
        empty(output);
    };
    const std::size_t requests = sweep(sweepOf(job.stride), run, checkOutput);
    EXPECT_FALSE(expected.value_or(Written()).empty()) << "no run wrote anything";
    RecordProperty("requests", std::to_string(requests));
}

// The strides keep each sweep to a few tens of runs, a region export waiting out a pause per region at each.
INSTANTIATE_TEST_SUITE_P(EveryJob, AllocationSweepOfAJob,
                         testing::Values(exportJob("E57", L"e57", 53), exportJob("Nbs", L"nbs", 7),
                                         exportJob("Nbp", L"nbp", 11),
                                         regionsJob(Export::ExportFileFormat::Pts, "Pts", 151),
                                         regionsJob(Export::ExportFileFormat::E57, "E57", 263),
                                         regionsJob(Export::ExportFileFormat::Nbs, "Nbs", 29),
                                         regionsJob(Export::ExportFileFormat::Nbp, "Nbp", 41), structuredJob(true, 83),
                                         structuredJob(false, 89), panoramasJob("Png", L"png", 3),
                                         panoramasJob("Jpeg", L"jpeg", 3)),
                         [](const testing::TestParamInfo<Job>& info) { return info.param.name; });

} // namespace
} // namespace Varnholt::Stratavox::Testing
