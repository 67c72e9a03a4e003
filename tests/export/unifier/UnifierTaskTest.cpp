/*
 * Drives the unifier task through success, cancellation and failure, and checks what it reports
 * and what it leaves on disk. A helper sets up a job with little memory and an earlier scan, and
 * lets a test act from inside the running job: when the source serves a certain point, or when a
 * stage asks for the memory figures. Checkpoint watches reach the moments between stages in the
 * same way. Most tests then compare the folder before and after the job, since a job that does not
 * succeed must leave it unchanged.
 */
#include "ListSource.h"

#include <nbexport/export/unifier/UnifierCheckpointTesting.h>
#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/MemoryTesting.h>

#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>

#include <gmock/gmock.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <future>
#include <map>
#include <optional>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using testing::ElementsAre;
using ErrorType = NBExportProcessError::Type;

// In scans of 1000 points this makes six. Indices run to 5999, so a hook called with an index
// equal to the count comes after the last point.
constexpr std::size_t kPointCount = 6000;
constexpr std::uint64_t kTotalMemory = 16ULL << 30U;

/// A checksum of each file, and 0 for each folder.
std::map<std::wstring, std::size_t> contentsOf(const TempFolder& folder)
{
    std::map<std::wstring, std::size_t> contents;
    for (const std::wstring& name : folder.entries())
        contents[name] = Filesystem::isFile(folder / name) ? std::hash<std::string>()(folder.read(name)) : 0;
    return contents;
}

/// A job that is short of memory, so that it has files to clear away, and that would replace an earlier scan.
class Job
{
public:
    // The figures stay the same for the whole job. By default 64 MiB are reported as available;
    // tests that pass 0 push the job to sort on disk as well.
    explicit Job(const std::wstring& name = L"out.nbs", std::uint64_t available = 64U << 20U)
        : task(source, folder / name), m_stats([this, available] {
              // Most tests set no action, and calling an empty `std::function` would throw into
              // the job.
              if (onMemoryQuery)
                  onMemoryQuery();
              return NBMemoryStats{available, kTotalMemory};
          })
    {
        source.pointsPerScan = 1000;
        // Written whatever the job's own output is called. For a job that writes `site.nbp` it is
        // a bystander, which has to survive too.
        folder.write(L"out.nbs", "earlier");
    }

    /// Calls `action` once, when the source is about to serve that point.
    void at(int pass, std::size_t index, const std::function<void()>& action)
    {
        // Captures by copy, since `action` is usually a temporary of the caller and gone when the
        // job runs. This takes the place of any hook set before.
        source.onAdvance = [=](int atPass, std::size_t atIndex) {
            if (atPass == pass && atIndex == index)
                action();
            // Tells the source to go on; a hook that returns false makes it fail.
            return true;
        };
    }

    /// Calls `action` whenever the stage whose text starts so asks for the memory figures.
    void during(const std::wstring& stage, const std::function<void()>& action)
    {
        // The text is compared at each query, so the action may run several times, on whichever
        // thread asks. A stage text that no longer matches means that it does not run at all.
        onMemoryQuery = [=, this] {
            if (task.getProgressString().starts_with(stage))
                action();
        };
    }

    bool keptTheEarlierScan() const { return folder.read(L"out.nbs") == "earlier"; }

    // The folder is listed on entry, so a test has to put its files there before the call. Only
    // names are compared, apart from the content of `out.nbs`. The text reads "Completed" for jobs
    // that fail or are cancelled as well.
    void expectToEndWithoutATrace(NBCode code, ErrorType error = ErrorType::None)
    {
        const std::vector<std::wstring> before = folder.entries();
        task.start();
        EXPECT_EQ(task.getReturnCode(), code);
        EXPECT_EQ(task.getErrorDetails().getType(), error);
        EXPECT_EQ(task.getProgressString(), L"Completed");
        EXPECT_EQ(folder.entries(), before);
        EXPECT_TRUE(keptTheEarlierScan());
    }

    // The order of the members matters: `task` is built from `folder` and `source`, which
    // therefore come first.
    TempFolder folder;
    LogCapture log;
    ListSource source{randomPoints(kPointCount, NBBox({0, 0, 0}, {4, 4, 4}))};
    UnifierTask task;
    std::function<void()> onMemoryQuery;

private:
    // Declared last and so destroyed first, because its callback uses `onMemoryQuery`.
    Memory::ScopedStats m_stats;
};

TEST(UnifierTask, KnowsItsFormats)
{
    for (const wchar_t* path : {L"a.nbs", L"a.NBP"})
        EXPECT_TRUE(UnifierTask::isUnifiableFormat(path));
    // The last one has the right letters but no dot, and so no extension.
    for (const wchar_t* path : {L"a.pts", L"a.e57", L"nbs"})
        EXPECT_FALSE(UnifierTask::isUnifiableFormat(path));
}

TEST(UnifierTask, ReportsItsStagesToAPollingThreadAndLeavesOnlyTheScan)
{
    // Neither folder exists yet, so the job has to create both.
    Job job(L"new/folder/out.nbs");
    std::vector<std::wstring> texts;
    job.source.onAdvance = [&](int /*pass*/, std::size_t index) {
        // Reached once in each pass, after the last point, which gives one text for each reading
        // stage. The job's thread writes the list and this one reads it only when the future is
        // ready, so it needs no lock.
        if (index == kPointCount)
            texts.push_back(job.task.getProgressString());
        return true;
    };
    job.task.cancel(); // Too early to count.

    auto running = std::async(std::launch::async, [&] { job.task.start(); });
    for (int last = 0; running.wait_for(std::chrono::microseconds(100)) != std::future_status::ready;) {
        const int progress = job.task.getTotalProgress();
        // `exchange` returns the previous value while storing the new one: after 40, a reading of
        // 42 checks 40 <= 42 and leaves 42 for the next round. Progress may stand still but not
        // fall.
        EXPECT_LE(std::exchange(last, progress), progress);
        EXPECT_FALSE(job.task.getProgressString().empty());
    }

    EXPECT_EQ(job.task.getReturnCode(), NBCode::Success);
    EXPECT_FALSE(job.task.isCancelled());
    EXPECT_THAT(texts, ElementsAre(L"Preprocessing list", L"Indexing list"));
    EXPECT_EQ(job.task.getTotalProgress(), 100);
    EXPECT_EQ(job.task.getRemainingTime(), 0U);
    EXPECT_THAT(job.folder.entries(), ElementsAre(L"new", L"new/folder", L"new/folder/out.nbs", L"out.nbs"));
}

TEST(UnifierTask, EstimatesTheRemainingTimeFromItsProgress)
{
    Job job;
    job.source.onAdvance = [&](int pass, std::size_t index) {
        if (index == 0) {
            // Gives the job a measurable run time; close to zero, the limits below would say next
            // to nothing.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const double factor = pass == 1 ? 156.38291 : 99.0; // No progress yet, and one per cent.
            // The run time goes on growing, so it is taken before and after the estimate to
            // enclose it. At one per cent, the other 99 take 99 times as long as the first. The 1
            // allows for rounding down to a whole number.
            const double least = job.task.runTime() * factor - 1;
            const auto remaining = static_cast<double>(job.task.getRemainingTime());
            EXPECT_THAT(remaining, testing::AllOf(testing::Ge(least), testing::Le(job.task.runTime() * factor)));
        }
        return true;
    };
    job.task.start();
}

TEST(UnifierTask, ASourceWithoutPointsFailsTheFirstStage)
{
    Job job;
    // The only point is not finite and is dropped, so the source does have a point to serve but
    // none is left to unify.
    job.source.points = {numberedPoint(0, {NAN, 0, 0})};
    job.expectToEndWithoutATrace(NBCode::NoPoints);
    EXPECT_EQ(job.task.getProgress(), 0);
    // Also true of a job that ended by itself without success, not only after a call of `cancel`.
    EXPECT_TRUE(job.task.isCancelled());
}

TEST(UnifierTask, ACancelInOrBetweenTheReadingStagesLeavesNoTrace)
{
    for (const wchar_t* name : {L"out.nbs", L"site.nbp"}) {
        for (const int pass : {1, 2}) {
            // Before the first point, in the middle of the last scan at 5500, and after the last
            // point, where the stage is about to hand over to the next.
            for (const std::size_t index : {std::size_t{0}, kPointCount - 500, kPointCount}) {
                Job job(name);
                job.at(pass, index, [&] { job.task.stop(); });
                job.expectToEndWithoutATrace(NBCode::Cancelled);
            }
        }
    }
}

TEST(UnifierTask, ACancelAtTheMemoryGateOrInTheSortLeavesNoTrace)
{
    for (const wchar_t* stage : {L"Indexing", L"Sorting blocks (1 of 8)", L"Sorting blocks (3 of 8)"}) {
        SCOPED_TRACE(wideToUtf8(stage));
        Job job(L"out.nbs", 0);
        // Puts a foreign file into the folder that the job uses for its own temporary files, so
        // the job may not simply remove that folder.
        job.folder.write(L"temp/notes.txt", "the user's");
        // The texts count eight blocks, which depends on the points that `Job` sets up. If that
        // number changes, the cancel is not called, the job succeeds and the test fails at the
        // return code.
        job.during(stage, [&] { job.task.cancel(); });
        job.expectToEndWithoutATrace(NBCode::Cancelled);
    }
}

TEST(UnifierTask, ACancelAfterTheLastPointIsReadStillKeepsTheEarlierFiles)
{
    using enum UnifierCheckpoint;
    // Pairs each kind of output with the moments it passes through; a plain scan has no project to
    // write.
    const std::pair<const wchar_t*, UnifierCheckpoint> cases[] = {
        {L"out.nbs", IndexingStarts},  {L"out.nbs", ContainerWritten}, {L"out.nbs", ScanWritten},
        {L"site.nbp", IndexingStarts}, {L"site.nbp", ScanWritten},     {L"site.nbp", ProjectWritten},
    };
    for (const auto& [name, checkpoint] : cases) {
        for (const bool earlierProject : {false, true}) {
            // Indexed by the value of the checkpoint, so the order has to follow that of the
            // enumeration; `at` throws for a value beyond the names.
            constexpr std::array kNames{"the start of indexing", "a container", "the scan", "the project"};
            SCOPED_TRACE(wideToUtf8(name) + " at " + kNames.at(static_cast<std::size_t>(checkpoint)) +
                         (earlierProject ? " over an earlier project" : ""));
            Job job(name);
            if (earlierProject) {
                job.folder.write(L"site.nbp", "earlier project");
                job.folder.write(L"site Support/site.nbs", "earlier scan");
            }
            // Adds the contents to the names that `expectToEndWithoutATrace` compares: an earlier
            // file that was replaced under the same name would not show in a list of entries.
            const std::map<std::wstring, std::size_t> before = contentsOf(job.folder);
            int passes = 0;
            const ScopedCheckpointWatch watch([&](UnifierCheckpoint reached) {
                // Cancels at the first pass only but goes on counting, so that the check for one
                // pass shows both that the checkpoint was reached and that the job did not come by
                // again.
                if (reached == checkpoint && passes++ == 0)
                    job.task.cancel();
            });
            job.expectToEndWithoutATrace(NBCode::Cancelled);
            EXPECT_EQ(passes, 1);
            EXPECT_EQ(contentsOf(job.folder), before);
        }
    }
}

TEST(UnifierTask, ACancelDuringTheWriteKeepsTheEarlierScanUnlessItComesTooLate)
{
    Job job;
    // More points than usual make the write last longer, so that polling has a chance to meet it.
    job.source.points = randomPoints(50'000, NBBox({0, 0, 0}, {4, 4, 4}));
    auto running = std::async(std::launch::async, [&] { job.task.start(); });
    while (running.wait_for(std::chrono::microseconds(50)) != std::future_status::ready) {
        if (job.task.getProgressString() == L"Exporting NBS file")
            job.task.cancel();
    }
    // The cancel may come before or after the new scan takes its place, and both are right. What
    // may not happen is that code and file disagree, such as a cancelled job whose earlier scan is
    // gone.
    EXPECT_EQ(job.task.getReturnCode(), job.keptTheEarlierScan() ? NBCode::Cancelled : NBCode::Success);
    EXPECT_THAT(job.folder.entries(), ElementsAre(L"out.nbs"));
}

TEST(UnifierTask, ASourceThatFailsInEitherPassFailsTheJob)
{
    for (const int pass : {1, 2}) {
        {
            // The inner block ends this job, with its folder and its memory figures, before the
            // next one sets up its own.
            Job job;
            job.source.passThatFailsToOpen = pass;
            job.expectToEndWithoutATrace(NBCode::Failure);
        }
        Job job;
        // The source breaks off in the fifth of its six scans, when points have already been taken
        // in.
        job.source.onAdvance = [&](int atPass, std::size_t index) { return atPass != pass || index < 4500; };
        job.expectToEndWithoutATrace(NBCode::Failure);
        EXPECT_TRUE(job.log.contains("the point source failed"));
    }
}

TEST(UnifierTask, AnExceptionInTheSourceOrInAStageFailsTheJob)
{
    {
        Job job;
        // Thrown in the second pass, when the job already holds points that it has to clear away.
        job.at(2, 4500, [] { throw std::runtime_error("cable pulled"); });
        job.expectToEndWithoutATrace(NBCode::Failure);
        EXPECT_TRUE(job.log.contains("cable pulled"));
    }
    Job job;
    // Comes out of a query for the memory figures, so it strikes inside a stage and not in the
    // source. Running out of memory has a log line of its own.
    job.during(L"Sorting", [] { throw std::bad_alloc(); });
    job.expectToEndWithoutATrace(NBCode::Failure);
    EXPECT_TRUE(job.log.contains("export out of memory"));
}

TEST(UnifierTask, AFullDiskNamesTheScanAndTheCauseWhicheverFileMeetsIt)
{
    // The temporary files are gone when the user reads of them, so it is the scan that could not be written.
    const std::string cause = std::strerror(EFBIG);
    // The limit on each file's size decides which file meets it: 10,000 bytes stop a leaf, while
    // 100,000 let the leaves pass and stop the larger point file. The tiny limit of the other
    // cases would stop the temporary files too, so it applies only from a later checkpoint.
    const struct
    {
        const char* file;
        const wchar_t* name;
        std::uint64_t bytesPerFile;
        std::optional<UnifierCheckpoint> from; ///< The disk is full from there on, or from the start.
        std::vector<std::string> complaints;
    } cases[] = {
        {"a leaf", L"out.nbs", 10'000, std::nullopt, {"out.nbs: cannot write a temporary file: " + cause}},
        {"a point file", L"out.nbs", 100'000, std::nullopt, {"out.nbs: cannot write a temporary file: " + cause}},
        {"the scan", L"out.nbs", 100, UnifierCheckpoint::IndexingStarts, {"out.nbs: cannot write the file: " + cause}},
        {"a project's scan",
         L"site.nbp",
         100,
         UnifierCheckpoint::IndexingStarts,
         {"site Support/site.nbs: cannot write the file: " + cause, "site.nbp: the export could not be written"}},
        {"the project",
         L"site.nbp",
         100,
         UnifierCheckpoint::ScanWritten,
         {"site.nbp: the project file cannot be written: " + cause, "site.nbp: the project could not be assembled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Job job(c.name);
        std::optional<FullDisk> disk;
        if (!c.from)
            disk.emplace(c.bytesPerFile);
        const ScopedCheckpointWatch watch([&](UnifierCheckpoint reached) {
            // An empty `from` equals no checkpoint, so those cases keep the limit they started
            // with. A checkpoint that is reached again does not set it up twice.
            if (reached == c.from && !disk)
                disk.emplace(c.bytesPerFile);
        });
        // Once the scan is written only the project file can fail, which gives a plain failure
        // that names a file. Before that, the scan itself is what could not be written.
        job.expectToEndWithoutATrace(
            c.from == UnifierCheckpoint::ScanWritten ? NBCode::Failure : NBCode::ScanWriteFailed,
            c.from == UnifierCheckpoint::ScanWritten ? ErrorType::FileNotWritten : ErrorType::None);
        // Lifts the limit before the test goes on with its own work.
        disk.reset();
        std::vector<std::string> expected;
        for (const std::string& complaint : c.complaints)
            expected.push_back(wideToUtf8(job.folder.path()) + "/" + complaint);
        // Compares the whole list, so an additional complaint or a different order fails as well.
        EXPECT_EQ(job.log.complaints(), expected);
    }
}

TEST(UnifierTask, ALeafFileThatLostRecordsFailsTheWrite)
{
    // The spilled leaves are read back in two ways, for sorting in memory and, with nothing
    // available, for sorting on disk. Both have to notice the loss.
    for (const std::uint64_t available : {64U << 20U, 0U}) {
        Job job(L"out.nbs", available);
        // After the last point of the second pass the leaves have spilled files, but none has been
        // read back yet.
        job.at(2, kPointCount, [&] {
            for (const std::wstring& file : Filesystem::listOrEmpty(job.folder / L"temp", true)) {
                // Returns from the whole action, so a single emptied leaf file has to be enough to
                // fail the job.
                if (file.ends_with(L".nodepts"))
                    return writeFile(file, "");
            }
        });
        job.expectToEndWithoutATrace(NBCode::ScanWriteFailed);
        EXPECT_THAT(job.log.complaints(), ElementsAre(wideToUtf8(job.folder / L"out.nbs") +
                                                      ": a temporary file could not be read back in full"));
    }
}

TEST(UnifierTask, TwoJobsInOneFolderAtOnceBothSucceedAndLeaveOnlyTheirOutputs)
{
    // The second job runs whole while the first one's points wait in the indexer's temporary files, and its leaves
    // and theirs in the folder of temporary files that both share.
    for (const wchar_t* second : {L"b.nbs", L"b.nbp"}) {
        SCOPED_TRACE(wideToUtf8(second));
        Job job(L"a.nbs");
        // Half as many points as the first job, so the counts of 6000 and 3000 tell whether each
        // output got its own points.
        ListSource source(randomPoints(kPointCount / 2, NBBox({0, 0, 0}, {4, 4, 4}), 2));
        source.pointsPerScan = 1000;
        UnifierTask other(source, job.folder / second);
        bool ran = false;
        const ScopedCheckpointWatch watch([&](UnifierCheckpoint reached) {
            // The second job passes this checkpoint too and calls the same watch. `ran` is set
            // before that job starts, so it does not start itself again from within.
            if (reached == UnifierCheckpoint::IndexingStarts && !std::exchange(ran, true)) {
                other.start();
                EXPECT_EQ(other.getReturnCode(), NBCode::Success);
            }
        });
        job.task.start();
        ASSERT_TRUE(ran);
        EXPECT_EQ(job.task.getReturnCode(), NBCode::Success);
        EXPECT_EQ(readScan(job.folder / L"a.nbs").size(), kPointCount);
        const std::wstring secondScan = std::wstring(second) == L"b.nbs" ? L"b.nbs" : L"b Support/b.nbs";
        EXPECT_EQ(readScan(job.folder / secondScan).size(), kPointCount / 2);
        std::vector<std::wstring> expected{L"a.nbs", second, L"out.nbs"};
        // A project brings a support folder that holds its scan, so its entries differ from those
        // of a plain scan. `out.nbs` is the earlier file that `Job` writes.
        if (secondScan != second)
            expected = {L"a.nbs", L"b Support", secondScan, L"b.nbp", L"out.nbs"};
        EXPECT_EQ(job.folder.entries(), expected);
    }
}

TEST(UnifierTask, AFolderThatCannotBeCreatedIsNamed)
{
    for (const wchar_t* blocked : {L"temp", L"site Support"}) {
        Job job(L"site.nbp");
        // A file under the name of a folder that the job needs keeps that folder from being
        // created. It is there before the job starts, so it also has to be there afterwards.
        const std::wstring path = job.folder.write(blocked, "a file in the way");
        job.expectToEndWithoutATrace(NBCode::Failure, ErrorType::FolderNotCreated);
        EXPECT_EQ(job.task.getErrorDetails().getPath().w_str(), path);
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Export
