/*
 * Checks two trees that belong to a project. The first is built from the ProjectNavigator section
 * and completed with what loading made of the layers and scans, so the test document repeats the
 * same ids in several sections. outline() turns a tree into one string, and asserting on that
 * string guards the indexed access that follows. The second tree is filled by hand and must leave
 * unloadProject() empty but with its old id.
 */
#include <support/SegmentXml.h>
#include <support/TempFolder.h>
#include <support/TestProject.h>
#include <support/TestScan.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Testing {
namespace {

using namespace Project;

/// The ids in order, with a folder's children in brackets.
template <typename Item>
std::wstring outline(const Item& folder)
{
    // A leaf gives its id alone, while a folder gets brackets even when it is empty: G with the
    // leaf Q and the empty folder H reads G[QH[]].
    std::wstring text;
    for (const Item& item : folder.children)
        text += item.isLeaf ? item.id : item.id + L'[' + outline(item) + L']';
    return text;
}

TEST(NavigatorTree, KeepsTheFilesFoldersAndAddsWhatTheEngineKnows)
{
    const TempFolder folder;
    writeScan(folder / L"s.nbs", gridPoints(2, 2, 2));
    const std::string sections =
        "<Nodes>" + scanXml("S", folder / L"s.nbs", "<Color R='1' G='0.5' B='0'/>") + "</Nodes>" + R"(
        <PointCloudSegmentList><RegionManager><RegionArray>
          <Layer Id="A" Visible="1" Locked="1"><Color R="0" G="0.5" B="1"/></Layer>
        </RegionArray></RegionManager></PointCloudSegmentList>
        <ProjectNavigator>
          <States><StateGroup ID="G"><ViewState25D ID="Q"/><StateGroup ID="H"/></StateGroup><ViewState ID="P"/></States>
          <DefaultRegion/>
          <Regions Isolated="1">
            <RegionGroup ID="G"><Region ID="B" Index="5"/></RegionGroup><Status/>
            <Region ID="A" Title="Tank" Visible="2" IsolateVisible="1"/>
          </Regions>
          <Scans><Scan ID="X"/><ScanGroup ID="G"><Scan ID="S"/></ScanGroup></Scans>
        </ProjectNavigator>)";
    NBProjectData project;
    EXPECT_EQ(project.getNavigatorTree(), nullptr);

    ASSERT_EQ(openProject(project, writeProject(folder / L"p.nbp", sections)), NBCode::Success);

    const NavigatorTree& tree = *project.getNavigatorTree();
    const RegionTreeItem& regions = tree.regions.second;
    // These three stop the test on a mismatch, because the children[1].children[0] lookups below
    // need exactly this shape.
    ASSERT_EQ(outline(tree.states), L"G[QH[]]P");
    ASSERT_EQ(outline(regions), L"G[B]A");
    ASSERT_EQ(outline(tree.scans), L"XG[S]");
    EXPECT_TRUE(tree.regions.first.isolateVisible && regions.isolateVisible && !tree.scans.isolateVisible);

    const RegionTreeItem& tank = regions.children[1];
    EXPECT_EQ(tank.title, L"Tank");
    // A Visible of 2 counts as true. The lock comes from the Layer with the same id, as the Region
    // element itself has none.
    EXPECT_TRUE(tank.visible && tank.isolateVisible && tank.locked);
    // Colour parts are scaled by 255, so 0.5 becomes 127.5, and the absent alpha becomes 255.
    EXPECT_EQ(tank.color, NBVector4f(0, 127.5, 255, 255));
    const RegionTreeItem& withoutLayer = regions.children[0].children[0];
    EXPECT_EQ(withoutLayer.index, 5);
    EXPECT_FALSE(withoutLayer.visible || withoutLayer.locked);

    // S matches the scan in Nodes, whose 2 * 2 * 2 grid gives 8 points. X matches none, yet stays
    // in the tree with found unset.
    const ScanTreeItem& scan = tree.scans.children[1].children[0];
    EXPECT_TRUE(scan.found);
    EXPECT_EQ(scan.fileName, folder / L"s.nbs");
    EXPECT_EQ(scan.pointCount, 8U);
    EXPECT_EQ(scan.color, NBVector4f(255, 127.5, 0, 255));
    EXPECT_FALSE(tree.scans.children[0].found);
}

TEST(GroupTree, IsEmptiedWithItsProjectButKeepsItsIdentity)
{
    NBProjectData project;
    GroupTree& tree = project.getGroupTree();
    const std::wstring id = tree.id;
    tree.children.push_back(std::make_unique<GroupNode>());
    tree.entries[L"key"] = std::make_unique<GroupEntry>();
    tree.memberNames = {L"member"};

    project.unloadProject();

    EXPECT_TRUE(tree.children.empty() && tree.entries.empty() && tree.memberNames.empty());
    EXPECT_EQ(tree.id, id);
    // A new tree gets a different id, so the equality above cannot come from an id that all trees
    // share.
    EXPECT_NE(GroupTree().id, id);
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
