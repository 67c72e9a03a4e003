/*
 * Checks that a scan's point reads back with the class of the current temporary version, whichever
 * version the scan file was saved with, and that a damaged side file fails the read. The fixture
 * makes the versions by reclassifying through the engine, which leaves side files next to the scan
 * in the temporary folder. The tests then move the shared controller between versions and read the
 * container again.
 */
#include <nbexport/engine/scan/PointCloudProject.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>

#include <gtest/gtest.h>

namespace Varnholt::Stratavox::Testing {
namespace {

/// A point of class 2 that version 1 made 5, version 2 left alone, and version 3 made 9.
class TempClassification : public testing::Test
{
protected:
    TempClassification()
    {
        std::vector<TestPoint> points = gridPoints(1, 1, 1);
        points[0].classification = 2;
        scan = &addScan(state, folder / L"scan.nbs", points);
        reclassify(state, *scan, [](const NBVector3d&) { return 5; });
        controller.setCurrentVersion(2);
        reclassify(state, *scan, [](const NBVector3d&) { return 9; });
    }

    TempFolder folder;
    NBEngineState state;
    VoxelTreeRunTime* scan;
    TempClassificationWorkflowController& controller =
        state.getPointCloudProject()->getTempClassificationWorkflowController();
};

TEST_F(TempClassification, PointsHaveTheClassesOfTheCurrentVersion)
{
    // The index is the version. Version 4 was never made and must read like version 3. With 3
    // saved and 1 current, the file holds 9 but the point must still read as 5.
    const std::uint8_t classAt[] = {2, 5, 5, 9, 9};
    for (std::uint32_t saved = 0; saved < std::size(classAt); ++saved) {
        std::vector<TestPoint> points = gridPoints(1, 1, 1);
        points[0].classification = classAt[saved];
        const std::wstring path = folder / L"scan.nbs";
        // Copied before the reload and put back after it, so the container knows the same versions
        // whatever the load does to its list.
        const TempClassificationVersions versions = scan->getVoxelContainerAt(0)->getTempClassificationVersions();
        writeScan(path, points);
        ASSERT_EQ(scan->loadFromMedium(path), NBCode::Success);
        scan->getVoxelContainerAt(0)->getTempClassificationVersions() = versions;
        controller.setProjectSavedVersion(saved);

        for (std::uint32_t current = 0; current < std::size(classAt); ++current) {
            controller.setCurrentVersion(current);
            EXPECT_EQ(readScan(*scan)[0].classification, classAt[current]) << current << " saved " << saved;
        }
    }
}

TEST_F(TempClassification, ADamagedSideFileFailsTheRead)
{
    const std::wstring name = L"scan.nbs.3.classes";
    const std::string healthy = folder.read(name);
    // An empty file, then two damages that keep the length: the last byte and the first four bytes
    // overwritten.
    for (const std::string& bytes :
         {std::string(), healthy.substr(0, healthy.size() - 1) + '\1', "\xFF\xFF\xFF\xFF" + healthy.substr(4)}) {
        folder.write(name, bytes);
        const LogCapture log;
        ContainerPoints points;
        EXPECT_FALSE(scan->getVoxelContainerAt(0)->readPoints(points));
        EXPECT_TRUE(log.contains(name));
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
