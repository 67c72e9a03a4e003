/*
 * Writes project files around scans with `assembleProjectFileWithAssets`, opens them again with
 * `openProject`, and compares what comes back with what went in. The tests cover a job folder that
 * moves, scans with awkward names or with a namesake beside them, and failures that must leave an
 * earlier project file alone. The fixture holds one temporary folder and one project, into which
 * each opening loads.
 */
#include <nbexport/engine/assembly/ProjectAssembly.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/foundation/files/Filesystem.h>

#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

namespace Varnholt::Stratavox::Testing {
namespace {

using Import::assembleProjectFileWithAssets;

class AssembledProject : public testing::Test
{
protected:
    // Uses EXPECT, since gtest's ASSERT macros cannot stand in a function that returns a value.
    // The reference belongs to the fixture's `project`, which the next call loads anew.
    const PointCloudProject& open(const std::wstring& name)
    {
        EXPECT_EQ(openProject(project, folder / name), NBCode::Success);
        return *project.getPointCloudProject();
    }

    TempFolder folder;
    Project::NBProjectData project;
};

TEST_F(AssembledProject, OpensWithItsScansInPlaceAfterItsFolderWasRenamed)
{
    // The first two coordinates have 15 and 16 significant digits, so text with fewer digits could
    // not give them back.
    const NBVector3d site{480'000.123456789, 5'400'000.987654321, 100};
    // The first name holds characters that XML must escape, and the second scan lies outside the
    // project's support folder.
    const std::vector<std::wstring> paths{folder / L"job/site Support/a & <b>.nbs", folder / L"job/deep/er/c.nbs"};
    NBEngineState source;
    source.getPointCloudProject()->setGeoReference(site);
    addScan(source, paths[0], gridPoints(2, 2, 2), {.coordinateSystem = L"EPSG:25832", .pose = {site, {1, 2, 33.3}}});
    addScan(source, paths[1], gridPoints(3, 1, 1), {.pose = {site, {}, {2, 2, 2}}});
    ASSERT_EQ(assembleProjectFileWithAssets(paths, folder / L"job/site.nbp", &source), NBCode::Success);
    // After this an absolute path into `job` leads nowhere, so the scans can be found just by
    // their place relative to the project file.
    ASSERT_TRUE(Filesystem::rename(folder / L"job", folder / L"\u6E2C\u91CF"));

    const PointCloudProject& opened = open(L"\u6E2C\u91CF/site.nbp");
    EXPECT_EQ(project.getGeoReference(), site);
    EXPECT_EQ(opened.getProjectCurrentCoordinateSystem(), L"EPSG:25832");
    ASSERT_EQ(opened.getScanCount(), 2U);
    // Scans are matched by id, so their order in the opened project does not matter.
    for (const VoxelTreeRunTime* original : source.getPointCloudProject()->getAllScans()) {
        const VoxelTreeRunTime* scan = opened.getScanById(original->getId());
        ASSERT_NE(scan, nullptr);
        EXPECT_EQ(scan->getTransform(), original->getTransform());
        EXPECT_EQ(readScan(*scan).size(), original->getTotalAmountOfPoints());
    }
}

TEST_F(AssembledProject, OpensItsOwnScanWhateverItIsCalledAndWhateverLiesBesideIt)
{
    for (const std::wstring name : {L"site", L"Level 1 -- North"}) {
        const std::wstring scan = folder / (name + L" Support/" + name + L".nbs");
        writeScan(scan, gridPoints(5, 1, 1));
        // A namesake with 1 point right beside the project file; the count of 5 below tells which
        // of the two was opened.
        writeScan(folder / (name + L".nbs"), gridPoints(1, 1, 1));
        ASSERT_EQ(assembleProjectFileWithAssets({scan}, folder / (name + L".nbp"), nullptr), NBCode::Success);
        const PointCloudProject& opened = open(name + L".nbp");
        ASSERT_EQ(opened.getScanCount(), 1U);
        EXPECT_EQ(opened.getScanAt(0)->getTotalAmountOfPoints(), 5U);
    }
}

TEST_F(AssembledProject, AFailureLeavesTheEarlierFile)
{
    const std::wstring scan = folder / L"a.nbs";
    const std::wstring target = folder.write(L"site.nbp", "earlier");
    const LogCapture log;
    // The scan is not written yet, so this call fails on its input, before the later ones fail on
    // their output.
    EXPECT_EQ(assembleProjectFileWithAssets({scan}, target, nullptr), NBCode::InvalidScanFile);
    EXPECT_TRUE(log.contains(scan));

    writeScan(scan, gridPoints(1, 1, 1));
    EXPECT_EQ(assembleProjectFileWithAssets({scan}, folder / L"absent/site.nbp", nullptr), NBCode::Failure);
    // Room for 0, 100 and 500 bytes lets the writing fail at its very start and further on.
    for (const std::uint64_t room : {0, 100, 500}) {
        const FullDisk disk(room);
        EXPECT_EQ(assembleProjectFileWithAssets({scan}, target, nullptr), NBCode::Failure) << room;
    }
    EXPECT_TRUE(log.contains(target));
    EXPECT_EQ(readFile(target), "earlier");
    // No half-written file may stay beside the target.
    EXPECT_THAT(folder.entries(), testing::ElementsAre(L"a.nbs", L"site.nbp"));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
