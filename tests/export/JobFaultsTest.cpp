/*
 * Puts every kind of export job through faults such as a full disk, a missing folder, cut input, a
 * cancel or a lack of threads, and checks that it reports the cause and leaves its output folder
 * as it was or with a whole result. Each JobRun opens the shared sample project for itself and has
 * its own output folder, so many can run at once. The order matters: add() loads the project,
 * addEarlierOutput() plants files to be preserved, and run() records the folder's contents just
 * before the job starts. Damage done to the input between add() and runAll() therefore hits a
 * project that is already open.
 */
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExportPanoImageTask.h>
#include <nbexport/export/ExportRegionsTask.h>
#include <nbexport/export/ExportStructuredProject.h>
#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Utf8.h>

#include <sample/Grids.h>
#include <sample/Repository.h>
#include <sample/Site.h>
#include <sample/Survey.h>

#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/NoThreadsLeft.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <optional>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using testing::AllOf;
using testing::Contains;
using testing::EndsWith;
using testing::StartsWith;

enum class Job
{
    Points,
    Unifier,
    Regions,
    Cartesian,
    Spherical,
    Panorama
};

struct Kind
{
    const char* name;
    Job job;
    /// What it writes. "Tank" is the sample's first region.
    std::wstring file;

    // Goes by the file format and not by the job, so region exports to NBS and NBP count as well.
    bool unifies() const { return UnifierTask::isUnifiableFormat(file); }
};

// Runs refer to these entries, and one test uses their addresses as keys, so the table has to
// outlive the runs and must not be copied for them.
const Kind kKinds[] = {
    {"PTS", Job::Points, L"Tank.pts"},          {"E57", Job::Points, L"Tank.e57"},
    {"NBS", Job::Unifier, L"Tank.nbs"},         {"NBP", Job::Unifier, L"Tank.nbp"},
    {"PTS regions", Job::Regions, L"Tank.pts"}, {"E57 regions", Job::Regions, L"Tank.e57"},
    {"NBS regions", Job::Regions, L"Tank.nbs"}, {"NBP regions", Job::Regions, L"Tank.nbp"},
    {"cartesian", Job::Cartesian, L"Tank.e57"}, {"spherical", Job::Spherical, L"Tank.e57"},
    {"PNG", Job::Panorama, L"scan2.png"},       {"JPEG", Job::Panorama, L"scan2.jpg"},
};

/// A checksum of each file, and 0 for each folder.
using Contents = std::map<std::wstring, std::size_t>;

Contents contentsOf(const TempFolder& folder)
{
    Contents contents;
    // Folders are listed too, so one that a failed job left behind makes two results differ even
    // if it is empty.
    for (const std::wstring& name : folder.entries())
        contents[name] = Filesystem::isFile(folder / name) ? std::hash<std::string>()(folder.read(name)) : 0;
    return contents;
}

/// One job, with an open project and an output folder of its own.
struct JobRun
{
    // The project is opened first because the repository and the job are built from it. The
    // subfolder is only named and not created, which lets a test point a job at a folder that does
    // not exist.
    JobRun(const Kind& jobKind, const std::wstring& projectPath, const std::wstring& subfolder) : kind(jobKind)
    {
        EXPECT_EQ(openProject(project, projectPath), NBCode::Success);
        repository = Sample::repositoryOf(project);
        folder = subfolder.empty() ? output.path() : output / subfolder;
        path = Filesystem::combine(folder, kind.file);
        job = makeJob();
    }

    std::unique_ptr<NBExportProcess> makeJob()
    {
        switch (kind.job) {
        case Job::Points:
            return std::make_unique<ExportProject>(&project, ExportFlags::kColor, path);
        case Job::Unifier:
            // The unifier reads through this source, which is kept in the run so that it lives as
            // long as the job.
            return std::make_unique<UnifierTask>(source.emplace(project, true), path);
        case Job::Regions:
            return std::make_unique<ExportRegionsTask>(std::vector{0}, &project, getFormatForFile(path), folder);
        case Job::Panorama:
            // Scans count from 0, so index 1 is the second scan, which gives the file its name
            // scan2. The format is the extension without its dot: ".png" becomes "png".
            return std::make_unique<ExportPanoImageTask>(
                std::vector{project.getPointCloudProject()->getScanAt(1)->getId()}, &project, &repository, folder,
                Filesystem::extension(path).substr(1));
        default:
            return std::make_unique<ExportStructuredProject>(&project, &repository, path, NBTransform(),
                                                             kind.job == Job::Cartesian);
        }
    }

    /// A panorama never replaces a file: it takes another name.
    void addEarlierOutput() const
    {
        if (kind.job != Job::Panorama)
            writeFile(path, "earlier");
        // A project export also writes a scan into a support folder, so that file needs an earlier
        // version of its own.
        if (getFormatForFile(path) == ExportFileFormat::Nbp)
            output.write(L"Tank Support/Tank.nbs", "earlier");
    }

    void run()
    {
        before = contentsOf(output);
        std::future<void> running = std::async(std::launch::async, [this] { job->start(); });
        // Without a cancel value the loop ends at once and get() does the waiting. Otherwise
        // progress is polled every millisecond, so the cancel lands at or somewhat after the given
        // value, or not at all if the job is done sooner.
        while (cancelAtProgress && running.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            if (job->getTotalProgress() >= *cancelAtProgress)
                job->cancel();
        }
        running.get();
    }

    const Kind& kind;
    TempFolder output;
    std::wstring folder;
    std::wstring path;
    Contents before;
    std::optional<int> cancelAtProgress;

    Project::NBProjectData project;
    NBDataRepository repository;
    std::optional<NBEngineStateDataSource> source;
    // Declared last and so destroyed first, while the project, repository and source it was given
    // still exist.
    std::unique_ptr<NBExportProcess> job;
};

class JobFaults : public testing::Test
{
protected:
    void SetUp() override
    {
        constexpr std::uint64_t kPoints = 4000;
        ASSERT_TRUE(Sample::writeScans(input.path(), kPoints) && Sample::writeGrids(input.path(), kPoints) &&
                    Sample::writeProject(input.path()));
    }

    // The reference stays valid while more runs are added, since a deque does not move its
    // elements when it grows at the end.
    JobRun& add(const Kind& kind, const std::wstring& subfolder = {})
    {
        return runs.emplace_back(kind, Sample::projectPath(input.path()), subfolder);
    }

    /// Side by side, so that the jobs wait out their pause together.
    void runAll()
    {
        std::vector<std::future<void>> running;
        running.reserve(runs.size());
        for (JobRun& each : runs)
            running.push_back(std::async(std::launch::async, &JobRun::run, &each));
        for (std::future<void>& each : running)
            each.get();
    }

    // Checks the code, that the log names the file at fault, and that the output folder has the
    // same entries and checksums as before the job. The last check covers both leftovers and
    // earlier files that were overwritten.
    void expectCleanFailure(const JobRun& failed, NBCode code, const std::wstring& namedFile) const
    {
        SCOPED_TRACE(failed.kind.name);
        EXPECT_EQ(failed.job->getReturnCode(), code);
        EXPECT_TRUE(log.contains(namedFile + L": ")) << log.text();
        EXPECT_EQ(contentsOf(failed.output), failed.before);
    }

    static void cutInHalf(const std::wstring& path)
    {
        std::filesystem::resize_file(Filesystem::toNative(path), Filesystem::fileSize(path).value_or(0) / 2);
    }

    TempFolder input;
    std::wstring firstScan = input / L"site Support/scan1.nbs";
    std::wstring secondScan = input / L"site Support/scan2.nbs";
    std::wstring secondGrid = input / L"site Support/scan2.nbc";
    LogCapture log;
    std::deque<JobRun> runs;
};

TEST_F(JobFaults, AFullDiskNamesTheOutputWithTheCauseAndKeepsTheEarlierOne)
{
    for (const Kind& kind : kKinds)
        add(kind).addEarlierOutput();
    {
        // Writes past the limit fail with EFBIG, which is why the cause below is the text of that
        // error.
        const FullDisk disk(100);
        runAll();
    }
    const std::string cause = std::string(": ") + std::strerror(EFBIG);
    for (const JobRun& each : runs) {
        expectCleanFailure(each, each.kind.unifies() ? NBCode::ScanWriteFailed : NBCode::Failure, each.path);
        // A project's points go to its scan first, which is what could not be written.
        const std::wstring written = getFormatForFile(each.path) == ExportFileFormat::Nbp
                                         ? Filesystem::combine(each.folder, L"Tank Support/Tank.nbs")
                                         : each.path;
        EXPECT_THAT(log.complaints(), Contains(AllOf(StartsWith(wideToUtf8(written) + ": "), EndsWith(cause))))
            << each.kind.name;
    }
}

TEST_F(JobFaults, AMissingFolderFailsAllButTheUnifierWhichCreatesIt)
{
    for (const Kind& kind : kKinds)
        add(kind, L"not/there");
    runAll();
    for (const JobRun& each : runs) {
        if (each.kind.unifies())
            EXPECT_TRUE(each.job->getReturnCode() == NBCode::Success && Filesystem::isFile(each.path))
                << each.kind.name;
        else
            expectCleanFailure(each, NBCode::Failure, each.path);
    }
}

TEST_F(JobFaults, AnInputThatIsCutShortAfterLoadingIsNamed)
{
    for (const Kind& kind : kKinds) {
        add(kind).addEarlierOutput();
        // This run has to create the folders before it meets the bad input. As the output was
        // empty before, the check for a clean failure also demands that they are gone again.
        if (kind.unifies())
            add(kind, L"not/there");
    }
    // The projects were opened by add(), so the damage shows only when the jobs read their data.
    std::filesystem::resize_file(Filesystem::toNative(firstScan), 0);
    cutInHalf(secondGrid);
    runAll();
    for (const JobRun& each : runs) {
        // Spherical and panorama jobs do not touch the emptied scan and first fail at the second
        // grid. The cartesian job needs the scan's points and so names the first scan.
        const bool readsOnlyGrids = each.kind.job == Job::Spherical || each.kind.job == Job::Panorama;
        expectCleanFailure(each, NBCode::Failure, readsOnlyGrids ? secondGrid : firstScan);
    }
}

TEST_F(JobFaults, AGridThatIsCutShortWhileItIsWrittenDoesNotReadAsZeros)
{
    const Kind spherical{"spherical", Job::Spherical, L"Tank.e57"};
    const JobRun& only = add(spherical);
    int gridsBegun = 0;
    const LogCapture ownLog([&](std::string_view text) {
        // The message for the second grid comes before its cells are read, so the file shrinks
        // under a reader that already accepted it. The plain counter suffices because a single job
        // runs.
        if (text.starts_with("writing new structured scan") && ++gridsBegun == 2)
            cutInHalf(secondGrid);
    });
    runAll();
    EXPECT_EQ(only.job->getReturnCode(), NBCode::Failure);
    EXPECT_EQ(only.job->getErrorDetails().getPath(), secondGrid);
    EXPECT_THAT(ownLog.complaints(), testing::Contains(testing::HasSubstr("scan2.nbc: cannot read tile")));
    // Unlike a grid that does not load at all, one that fails midway costs the whole file,
    // including the first grid.
    EXPECT_THAT(only.output.entries(), testing::IsEmpty());
}

TEST_F(JobFaults, NoJobReplacesAFileOfTheProjectItReads)
{
    // Adds a run whose output name is a link to a project file. Each call adds one run and yields
    // one link, so links[i] belongs to runs[i] below.
    const auto addLinked = [&](const Kind& kind, const std::wstring& name, const std::wstring& target) {
        const std::wstring link = add(kind).output / name;
        Filesystem::createDirectory(Filesystem::parentPath(link));
        std::filesystem::create_symlink(Filesystem::toNative(target), Filesystem::toNative(link));
        return link;
    };
    std::vector<std::wstring> links;
    for (const Kind& kind : kKinds) {
        if (kind.job == Job::Panorama)
            continue;
        for (const std::wstring& target : {Sample::projectPath(input.path()), secondScan, secondGrid})
            links.push_back(addLinked(kind, kind.file, target));
        // Here the main output is free and only the scan written along with it would hit the
        // project.
        if (getFormatForFile(kind.file) == ExportFileFormat::Nbp)
            links.push_back(addLinked(kind, L"Tank Support/Tank.nbs", firstScan));
    }
    const Contents inputs = contentsOf(input);
    runAll();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        expectCleanFailure(runs[i], NBCode::Failure, links[i]);
        // The log names the link in the way, but the error carries the job's main output. The two
        // differ when the link stands for the support scan.
        EXPECT_EQ(runs[i].job->getErrorDetails().getPath(), runs[i].path);
    }
    // Catches a job that wrote through a link, which could leave the output folder looking right.
    EXPECT_EQ(contentsOf(input), inputs);
}

TEST_F(JobFaults, ACancelAtAnyMomentLeavesEitherWhatWasThereOrTheWholeResult)
{
    std::map<const Kind*, const JobRun*> undisturbed;
    for (const Kind& kind : kKinds) {
        undisturbed[&kind] = &add(kind);
        // At 0 the cancel comes with the first poll; the later values aim at a job in progress.
        // With the undisturbed run that makes four runs of each kind.
        for (const int progress : {0, 1, 40}) {
            JobRun& cancelled = add(kind);
            cancelled.addEarlierOutput();
            cancelled.cancelAtProgress = progress;
        }
    }
    runAll();
    for (const JobRun& each : runs) {
        SCOPED_TRACE(each.kind.name);
        const NBCode code = each.job->getReturnCode();
        // How far a job gets before its cancel depends on timing, so success is accepted as well,
        // but a run that was not cancelled must not say it was.
        EXPECT_TRUE(code == NBCode::Success || (code == NBCode::Cancelled && each.cancelAtProgress));
        if (code == NBCode::Cancelled && contentsOf(each.output) == each.before)
            continue;

        // These two answer a cancel even when their last file is already in its place.
        EXPECT_TRUE(code == NBCode::Success || each.kind.job == Job::Regions || each.kind.job == Job::Panorama);
        const JobRun& whole = *undisturbed[&each.kind];
        // Matching names show that nothing partial is left beside the result, though only the
        // cancelled runs had an earlier file.
        EXPECT_EQ(each.output.entries(), whole.output.entries());
        const auto size = [](const JobRun& of) { return static_cast<double>(readFile(of.path).size()); };
        // Identifiers and dates differ from run to run.
        EXPECT_NEAR(size(each), size(whole), 0.1 * size(whole));
    }
}

TEST_F(JobFaults, WithoutAThreadToStartAJobFailsCleanlyOrGetsByWithout)
{
    for (const Kind& kind : kKinds) {
        // The unifier runs its threads alone; as a region's sub-job it is not reached.
        if (kind.job != Job::Unifier)
            add(kind).addEarlierOutput();
    }
    {
        // The shortage lasts only to the end of the block, so the checks below run without it.
        const NoThreadsLeft noThreads;
        runAll();
    }
    for (const JobRun& each : runs) {
        SCOPED_TRACE(each.kind.name);
        if (each.kind.job == Job::Regions) {
            // The region's sub-job runs on a thread of its own.
            EXPECT_EQ(each.job->getReturnCode(), NBCode::Failure);
            EXPECT_EQ(contentsOf(each.output), each.before);
        } else {
            // The pool of threads that prepares points needs none to finish its work.
            EXPECT_EQ(each.job->getReturnCode(), NBCode::Success);
            EXPECT_THAT(each.output.entries(), testing::Contains(each.kind.file));
            EXPECT_NE(readFile(each.path), "earlier");
            EXPECT_THAT(each.output.entries(), testing::Not(testing::Contains(testing::EndsWith(L".part"))));
        }
    }
    EXPECT_TRUE(log.contains("export failed: no thread can be started")) << log.text();
}

} // namespace
} // namespace Varnholt::Stratavox::Export
