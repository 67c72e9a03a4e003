/*
 * Checks how project data takes in scans, nodes and limit boxes, and what it derives from them:
 * bounds, the camera's far plane and the active limit box. Scans come from small files written to
 * a temporary folder, nodes are handed over directly, and limit boxes also come by way of a
 * `ProjectDescription`.
 */
#include <nbexport/project/NBProjectData.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>

#include <nbexport/engine/scene/alLightBase.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/project/ProjectDescription.h>

#include <gtest/gtest.h>

namespace Varnholt::Stratavox::Project {
namespace {

using namespace Testing;

TEST(NBProjectDataTest, AddsOnlyScansThatLoad)
{
    const TempFolder folder;
    writeScan(folder / L"a.NBS", gridPoints(2, 2, 2), {.pose = {{10, 0, 0}, {}}});
    NBProjectData project;

    // A mark that none of these calls gives back: where it is still there afterwards, `addScan`
    // did not set the code.
    NBCode code = NBCode::Cancelled;
    EXPECT_EQ(project.addScan(folder / L"missing.nbs", code, true), nullptr);
    // The same bytes as the sound scan, refused for the ending `.txt`; the upper-case `.NBS` is
    // accepted below.
    EXPECT_EQ(project.addScan(folder.write(L"a.txt", folder.read(L"a.NBS")), code, true), nullptr);
    EXPECT_EQ(code, NBCode::Cancelled);
    EXPECT_EQ(project.addScan(folder.write(L"b.nbs", "no scan"), code, true), nullptr);
    EXPECT_EQ(code, NBCode::InvalidScanFile);

    EXPECT_NE(project.addScan(folder / L"a.NBS", code, true), nullptr);
    EXPECT_EQ(code, NBCode::Success);
    // The grid spans 0 to 1 on each axis, and the pose moves it by 10 along x, hence 10 to 11.
    EXPECT_EQ(project.getFullBounds(), NBBox({10, 0, 0}, {11, 1, 1}));
    EXPECT_EQ(project.getProjectFile(), L"");
}

TEST(NBProjectDataTest, TheFarPlaneIsThePowerOfTenAboveTheScans)
{
    const TempFolder folder;
    for (const auto& [extent, farPlane] : {std::pair(1000.0, 1e3), {1001.0, 1e4}, {10'000.0, 1e5}, {99'999.0, 1e5}}) {
        writeScan(folder / L"a.nbs", pointsAt({{0, 0, 0}, {0, extent, 0}}));
        NBProjectData project;
        NBCode code{};
        project.addScan(folder / L"a.nbs", code, true);
        // The cast to a reference throws if the active camera is of another type, which fails the
        // test.
        EXPECT_EQ(dynamic_cast<alKovaCamera&>(*project.getActiveCamera()).getCameraFarPlane(), farPlane) << extent;
    }
}

TEST(NBProjectDataTest, FilesNodesUnderTheirKind)
{
    // A type that the project cannot know, so it has to be filed by its base class.
    struct Lamp : alLightBase
    {
        void updateBoundingBox() override {}
    };
    const LogCapture log;
    NBProjectData project;
    project.addNode(std::make_unique<Lamp>());
    project.addNode(std::make_unique<alMesh>());
    project.addNode(std::make_unique<alLimitBox>());

    EXPECT_EQ(project.getLights().size(), 1U);
    EXPECT_EQ(project.getOtherNodes().size(), 1U);
    // One box was added here; the other is the project's own.
    EXPECT_EQ(project.getLimitBoxes().size(), 2U);
    EXPECT_EQ(project.getActiveLimitBox()->getNodeName(), L"Default");
    EXPECT_EQ(log.messages().at(1), "Adding Node: alMesh");
}

TEST(NBProjectDataTest, TheLastVisibleLimitBoxIsActiveAndElseTheFirst)
{
    const TempFolder folder;
    for (const bool visible : {true, false}) {
        NBProjectData project;
        ProjectDescription description(&project, folder.write(L"a.nbp", ""));
        // Boxes 2 and 3 share the flag between two hidden ones. When it is set, "3" is neither the
        // last box nor the first visible one; when it is not, no box is visible and "1" is taken.
        description.limitBoxNodes = {{{}, false, L"1"}, {{}, visible, L"2"}, {{}, visible, L"3"}, {{}, false, L"4"}};
        ASSERT_EQ(project.loadProject(description), NBCode::Success);
        // Four and not five: the box that a project has of its own is not counted beside those of
        // the description.
        EXPECT_EQ(project.getLimitBoxes().size(), 4U);
        EXPECT_EQ(project.getActiveLimitBox()->getNodeName(), visible ? L"3" : L"1");
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Project
