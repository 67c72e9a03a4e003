/*
 * Runs lists of small stages to check how progress is weighted, when a run ends, and that a cancel
 * given before the work starts still counts. The stage used here calls back into the test, which
 * can thus look at the list in the middle of a run.
 */
#include <nbexport/export/unifier/StageList.h>
#include <nbexport/export/unifier/WriteNbsTask.h>

#include <support/TempFolder.h>

#include <gtest/gtest.h>

#include <functional>

namespace Varnholt::Stratavox::Export {
namespace {

class HalfDoneStage final : public SubTask
{
public:
    explicit HalfDoneStage(std::function<NBCode()> body) : m_body(std::move(body)) {}

    NBCode run() override
    {
        // Passes on the 0.5 before the body runs, as the body may read the list's progress.
        refreshProgress();
        return m_body();
    }

private:
    float getProgress() const override { return 0.5F; }
    std::wstring getStatusText() const override { return L"half"; }

    std::function<NBCode()> m_body;
};

NBCode mustNotRun()
{
    ADD_FAILURE() << "a stage ran after the end";
    return NBCode::Success;
}

TEST(StageList, WeighsProgressAndStopsAtTheFirstFailure)
{
    StageList list;
    HalfDoneStage first([] { return NBCode::Success; });
    HalfDoneStage second([&] {
        // The finished stage counts in full and the running one by half: (1 + 2) / 10 = 0.3.
        EXPECT_DOUBLE_EQ(list.getProgress(), (1 + 4 * 0.5) / 10);
        EXPECT_EQ(list.getStatusText(), L"half");
        return NBCode::ScanWriteFailed;
    });
    HalfDoneStage third(mustNotRun);

    EXPECT_EQ(list.run({{{1, &first}, {4, &second}, {5, &third}}}), NBCode::ScanWriteFailed);
    // A failed run also ends at full progress and "Completed"; only the returned code tells of the
    // failure.
    EXPECT_EQ(list.getProgress(), 1.0);
    EXPECT_EQ(list.getStatusText(), L"Completed");
}

TEST(StageList, ACancelBeforeTheStagesExistIsNotLost)
{
    StageList list;
    // The list has no stages yet, so it must remember the cancel itself until `run`.
    list.cancel();
    HalfDoneStage stage(mustNotRun);
    EXPECT_EQ(list.run({{{1, &stage}}}), NBCode::Cancelled);
}

TEST(WriteNbsTask, ACancelJustBeforeTheIndexerStartsIsNotLost)
{
    const Testing::TempFolder folder;
    NBSExporter<BasicOctreeImportPoint> exporter(folder / L"scan.nbs");
    exporter.writePoint({});
    WriteNbsTask<BasicOctreeImportPoint> stage(exporter);

    stage.cancel();
    EXPECT_EQ(stage.run(), NBCode::Cancelled);
    EXPECT_FALSE(Filesystem::exists(folder / L"scan.nbs"));
}

} // namespace
} // namespace Varnholt::Stratavox::Export
