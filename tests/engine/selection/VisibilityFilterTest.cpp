/*
 * Checks which points the visibility filter shows, and that it rules out containers without
 * testing their points where it can. The fixture puts scans into an engine state, and its helpers
 * build a new filter for each pass, ask it for a decision on each container and collect the
 * visible points. One test compares the filter with the generator's predicates over many random
 * scenes; the others use a short row of points whose x values name the survivors. The count of
 * containers tested is shared through the fixture, so a pass that needs its own count must start
 * from zero.
 */
#include <nbexport/engine/selection/VisibilityFilter.h>

#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/NBOctreeStructureVec.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>

#include <engine/selection/SceneGenerator.h>
#include <support/SphereLeaf.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

class Visibility : public testing::Test
{
protected:
    alPointSelectionManager& selections() { return *state.getPointSelectionManager(); }

    /// A scan of the points (0, 0, 0) to (count - 1, 0, 0), two to a container; each one's class is its x.
    VoxelTreeRunTime& addRow(int count, TestScanOptions options = {})
    {
        std::vector<TestPoint> points = gridPoints(count, 1, 1);
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i].classification = static_cast<std::uint8_t>(i);
        options.pointsPerContainer = 2;
        return addScan(state, folder / L"row.nbs", points, options);
    }

    /// Calls `visit` with each container of the scan, its records, and the indices of those that the filter shows.
    template <typename Visit>
    void filter(const VoxelTreeRunTime& scan, Visit visit)
    {
        // Built anew on each call, so it sees the settings that the test has just changed.
        const VisibilityFilter visibility(state);
        for (std::size_t i = 0; i < scan.getAmountOfVoxelContainers(); ++i) {
            const VoxelContainer& container = *scan.getVoxelContainerAt(i);
            ContainerPoints points;
            // Every container is read here so that the caller can compare all records.
            // `containersRead` counts just those whose points the filter itself had to test.
            ASSERT_TRUE(container.readPoints(points));
            VisiblePoints visible;
            if (const ContainerVisibility decision = visibility.decide(container);
                visibility.mayShow(scan) && !decision.isHidden()) {
                ASSERT_TRUE(decision.select(points.records, visible, Positions::NotNeeded));
                ++containersRead;
            }
            visit(container, points.records, visible.indices);
        }
    }

    /// The x, in scan coordinates, of each visible point.
    std::vector<double> shown(const VoxelTreeRunTime& scan)
    {
        // Starts the count again for this pass. Tests that call `filter` directly add up over all
        // their passes instead.
        containersRead = 0;
        std::vector<double> xs;
        filter(scan, [&](const VoxelContainer& container, const auto& records, const auto& indices) {
            for (const std::uint32_t index : indices)
                xs.push_back(VoxelTreeRawPointConverter::rawPointToScanCoord(container, records[index]).x);
        });
        // Containers need not come in order of x, and the expectations list the points in
        // ascending order.
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    TempFolder folder;
    NBEngineState state;
    std::size_t containersRead = 0;
};

TEST_F(Visibility, ShortcutsAgreeWithTestingEachPointAloneInGeneratedScenes)
{
    constexpr unsigned kSceneCount = 120;
    const NBVector3d site(432'100.5, 5'400'000.25, 310);
    PointCloudProject& project = *state.getPointCloudProject();
    std::vector<std::wstring> ids;
    for (const ScanPose& pose : {ScanPose{site, {20, -35, 110}, {1, 1, 1}},
                                 ScanPose{site + NBVector3d(4, 0, -3), {0, 0, 45}, {0.5, 0.25, 0.5}}}) {
        // The number of scans so far, 0 and then 1, serves as both seed and file name, so the two
        // scans differ.
        const auto points = randomPoints(600, NBBox({}, 18), static_cast<unsigned>(ids.size()));
        const std::wstring path = folder / (std::to_wstring(ids.size()) + L".nbs");
        ids.push_back(addScan(state, path, points, {.pose = pose, .pointsPerContainer = 16}).getId());
    }

    std::size_t containersEmpty = 0;
    std::size_t containersShown = 0;
    for (unsigned seed = 0; seed < kSceneCount; ++seed) {
        PointCloudSegmentsNode segments;
        const SceneGenerator::Holds isShown = SceneGenerator(seed, site, ids).segments(segments);
        selections().onLoad(segments);
        // Reference and rotation change from scene to scene, but the predicate knows neither: the
        // same points must show in any global frame. Remainders by 2 and 3 give six combinations,
        // each used in 20 scenes.
        project.setGeoReference(seed % 2 == 0 ? site : NBVector3d());
        project.setToGlobalFromWorldTransform({NBRotationMatrix::fromEulerDegrees({0, 0, seed % 3 * 25.0}), {1, 2, 3}});
        // Has to follow the two calls above, as it takes the world-to-global transform that
        // results from them.
        selections().updateSelectionVolumes(state.getWorldCoordInfo().getWorldToGlobalTransform());

        for (const VoxelTreeRunTime* scan : project.getAllScans()) {
            const NBTransform toWorld = scan->getLocalTransform();
            filter(*scan, [&](const VoxelContainer& container, const auto& records, const auto& indices) {
                std::vector<std::uint32_t> expected;
                for (std::uint32_t i = 0; i < records.size(); ++i) {
                    // Uses the position decoded from the stored record rather than the generated
                    // one, so rounding in the file cannot cause a difference.
                    if (isShown(toWorld * VoxelTreeRawPointConverter::rawPointToScanCoord(container, records[i]),
                                scan->getId()))
                        expected.push_back(i);
                }
                // Compares order as well as content: the indices must be ascending and without
                // repeats.
                EXPECT_EQ(indices, expected) << "scene " << seed;
                ++(expected.empty() ? containersEmpty : containersShown);
            });
        }
    }
    // The scenes must both show and hide, and most containers without a visible point must not have been read.
    EXPECT_GT(containersShown, containersEmpty / 4);
    // Once the comparisons above hold, every container with a visible point was read, so the
    // difference counts those read in vain. Were fewer read than shown, the unsigned result would
    // wrap round and fail here.
    EXPECT_LT(containersRead - containersShown, containersEmpty / 2);
}

TEST_F(Visibility, PointsOnABoundaryAreInsideExceptOnTheUpperFacesOfAnOctreeCell)
{
    const VoxelTreeRunTime& scan = addRow(8);
    const auto planes = std::make_shared<MultiPlaneSelectionNode>();
    // Each selection in this test deletes x from 1 to 6, with 1 and 6 exactly on its boundary, and
    // so leaves 0 and 7. All points also lie on the third plane, z = 0.
    planes->planes = {NBPlane({1, 0, 0}, -1.0), NBPlane({-1, 0, 0}, 6.0), NBPlane({0, 0, 1}, 0.0)};
    const auto slab = std::make_shared<PlaneSelectionNode>();
    // The normal has length 4, so the plane is at x = 14 / 4 = 3.5 and reaches from 1 to 6.
    // Without normalizing, 4x - 14 would stay within 2.5 for 3 and 4 alone.
    slab->plane = NBPlane({4, 0, 0}, -14.0);
    slab->distance = 2.5;
    const auto octree = std::make_shared<OctreeSelectionNode>();
    // Cells 0 and 1 cover x from 1 to 4 and from 4 to 7, and 7 is left out as an upper face. The
    // list is unsorted, repeats 1 and holds 9, although depth 1 has just the codes 0 to 7.
    octree->structure = std::make_shared<NBOctreeStructureVec>(NBMortonCodeHelper({1, 0, 0}, 3, 1), 1,
                                                               std::vector<std::uint32_t>{1, 0, 1, 9});

    for (const auto& selection : std::vector<std::shared_ptr<const SelectionNode>>{
             planes, slab, octree, sphereLeaf({3.5, 0, 0}, 2.5).selection}) {
        selections().getPointDeleteRegionManager()->onLoad({TreeOperation::None, selection, nullptr, nullptr});
        EXPECT_THAT(shown(scan), ElementsAre(0, 7));
    }
}

TEST_F(Visibility, LayersWithoutARegionIndexAreNotMistakenForDeletedOrForAnotherLayer)
{
    const VoxelTreeRunTime& scan = addRow(4);
    // In eight bits 257 would become 1 and 317 would become 61, so a layer number cut to a byte
    // would match another layer.
    for (const int number : {60, 61, 62, 256, 257, 317}) {
        PointCloudSegmentsNode segments;
        segments.layers.resize(static_cast<std::size_t>(number));
        segments.layers.back().operationTree = sphereLeaf({}, 100);
        selections().onLoad(segments);

        selections().getPointRegionManager()->isolateLayer(number);
        EXPECT_THAT(shown(scan), ElementsAre(0, 1, 2, 3)) << number;
        // Layer 1 has no geometry, so nothing may show, and the filter must know this without
        // testing a single container.
        selections().getPointRegionManager()->isolateLayer(1);
        EXPECT_THAT(shown(scan), IsEmpty()) << number;
        EXPECT_EQ(containersRead, 0U);
    }
}

TEST_F(Visibility, IsolatingShowsOnlyWhatTheLayersOwnAndReadsNoOtherContainer)
{
    const VoxelTreeRunTime& scan = addRow(8);
    PointCloudSegmentsNode segments;
    segments.layers.resize(3);
    // Spans x from -0.5 to 3.5 and so includes 3, but layer 2 spans 2.5 to 4.5 and the later layer
    // owns the shared point. Layer 3 covers the whole row, yet owns nothing because it is removed.
    segments.layers[0].operationTree = sphereLeaf({1.5, 0, 0}, 2);
    segments.layers[1].operationTree = sphereLeaf({3.5, 0, 0}, 1);
    segments.layers[2].operationTree = sphereLeaf({}, 100);
    segments.layers[2].removed = true;
    selections().onLoad(segments);
    PointRegionManager& regions = *selections().getPointRegionManager();

    regions.isolateLayer(1);
    EXPECT_THAT(shown(scan), ElementsAre(0, 1, 2));
    EXPECT_LT(containersRead, scan.getAmountOfVoxelContainers());
    // Layer numbers start at 1. The repeated 2, the removed 3, and 0 and 99, which name no layer,
    // must neither fail nor show more.
    regions.isolateLayers(std::array{2, 3, 2, 0, 99});
    EXPECT_THAT(shown(scan), ElementsAre(3, 4));
    regions.isolateLayers({});
    EXPECT_THAT(shown(scan), IsEmpty());
    // Adds the points that no layer owns, although the list of isolated layers is still empty.
    regions.setUnassignedRegionVisible(true);
    EXPECT_THAT(shown(scan), ElementsAre(5, 6, 7));
}

TEST_F(Visibility, DeleteFlagsAndHiddenOrDeletedClassesDropPoints)
{
    VoxelTreeRunTime& scan = addRow(6, {.deleted = [](const NBVector3d& p) { return p.x == 0; }});
    PointCloudSegmentsNode segments;
    segments.classifications.resize(2);
    // The entries are out of order and leave out most classes, so they have to be matched by id.
    // Class 1 has no entry and stays visible.
    segments.classifications[0].id = 3;
    segments.classifications[1].id = 2;
    segments.classifications[1].visible = false;
    segments.deleteRegions = sphereLeaf({5, 0, 0}, 0.5);
    selections().onLoad(segments);
    scan.setClassificationDeleted(4, true);
    // Point 0 falls to its delete flag, 2 to the hidden class, 4 to the deleted class and 5 to the
    // region.
    EXPECT_THAT(shown(scan), ElementsAre(1, 3));

    // Point 1 moves into the hidden class, while 2 and 4 leave theirs and return. Points 0 and 5
    // stay away, since their deletion does not depend on a class.
    reclassify(state, scan, [](const NBVector3d& p) { return p.x == 1 ? 2 : 3; });
    EXPECT_THAT(shown(scan), ElementsAre(2, 3, 4));
    scan.setVisible(false);
    EXPECT_THAT(shown(scan), IsEmpty());
}

TEST_F(Visibility, AReprojectedScanIsTestedWhereItLands)
{
    const NBVector3d origin(700'000, 5'400'000, 0);
    const VoxelTreeRunTime& scan =
        addRow(6, {.lidar = true, .coordinateSystem = L"EPSG:25832", .pose = {origin, {}, {1, 1, 1}}});
    // Must come before the transformation is fetched below. The move to the neighbouring zone
    // shifts eastings by hundreds of kilometres, so a test at the original position would show
    // nothing.
    ASSERT_TRUE(state.getPointCloudProject()->setTargetCoordinateSystem(L"EPSG:25833"));
    NBVector3d landed = origin + NBVector3d(2, 0, 0);
    ASSERT_TRUE(scan.getGeoTransformation()->transform(landed, true));

    // The box is 3 m wide, 1.5 m to each side of point 2: its neighbours 1 and 3 are inside, and 0
    // and 4 at 2 m are not. The delete region then takes point 2 itself.
    state.getActiveLimitBox()->setBox(NBOrientedBoundingBox(NBBox(landed, 3)));
    selections().getPointDeleteRegionManager()->onLoad(sphereLeaf(landed, 0.5));
    EXPECT_THAT(shown(scan), ElementsAre(1, 3));
}

} // namespace
} // namespace Varnholt::Stratavox
