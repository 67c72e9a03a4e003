// Each allocation of a whole load, export and save is refused in turn. Whatever fails, the call ends with its failure
// code or `std::bad_alloc`, leaves no output and nothing in the temporary folder, and the same call succeeds next.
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
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/export/ExportProject.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/projectfile/elements/RootElements.h>

#include <sample/Grids.h>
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
        const std::vector<std::wstring> inputs = Filesystem::list(sample, true);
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
            EXPECT_EQ(Filesystem::list(sample, true), inputs);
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

} // namespace
} // namespace Varnholt::Stratavox::Testing
