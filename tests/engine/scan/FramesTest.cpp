/*
 * Follows points from a stored scan through its pose, the reprojection into the project's
 * coordinate system and the project's global frame. The fixture writes each scan to a folder of
 * its own and lets it join the project that the engine state holds. Tests then read the points
 * back in global coordinates, or take them on to world coordinates to look at the reprojection
 * alone. Bounds and refused systems are checked against the same chain, since a box that misses
 * its points would hide them.
 */
#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>

#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>
#include <support/Vectors.h>

namespace Varnholt::Stratavox::Testing {
namespace {

constexpr const wchar_t* kUtm32 = L"EPSG:25832";
constexpr const wchar_t* kUtm33 = L"EPSG:25833";
/// Zone 32 with another false origin, so that the reprojection is a known shift.
constexpr const wchar_t* kShifted = L"+proj=tmerc +lon_0=9 +k=0.9996 +x_0=501000 +y_0=2000 +ellps=GRS80";
// UTM zone 32 has the false origin (500000, 0) and kShifted has (501000, 2000), so going from
// kUtm32 to kShifted adds this vector and the way back subtracts it.
constexpr NBVector3d kShift{1000, 2000, 0};
constexpr NBVector3d kSite{480000, 5400000, 100};

class Frames : public testing::Test
{
protected:
    VoxelTreeRunTime& add(const std::vector<TestPoint>& points, const TestScanOptions& options)
    {
        return addScan(state, folder / (std::to_wstring(project.getScanCount()) + L".nbs"), points, options);
    }

    VoxelTreeRunTime& addAtSite(const std::wstring& system, bool lidar = true)
    {
        return add(pointsAt({kSite}), {.lidar = lidar, .coordinateSystem = system});
    }

    // Reads the container from its file and converts the records to global coordinates. A failure
    // marks the test as failed but still returns, so callers use at(0), which throws on an empty
    // result.
    static std::vector<NBVector3d> globalPositions(const VoxelContainer& container)
    {
        ContainerPoints points;
        std::vector<NBVector3d> positions;
        EXPECT_TRUE(container.readPoints(points) &&
                    VoxelTreeRawPointConverter::rawPointsToGlobalCoords(container, points.records, positions));
        return positions;
    }

    NBVector3d firstWorldPosition(const VoxelTreeRunTime& scan) const
    {
        return state.globalToWorld(globalPositions(*scan.getVoxelContainerAt(0)).at(0));
    }

    TempFolder folder;
    NBEngineState state;
    // The reference points into state and so must be declared after it. The folder comes before
    // both and is destroyed last, when no scan needs its file any more.
    PointCloudProject& project = *state.getPointCloudProject();
};

TEST_F(Frames, APointIsScaledRotatedAndMovedThenTakenToTheGlobalFrame)
{
    const VoxelTreeRunTime& scan = add(pointsAt({{1, 2, 3}}), {.pose = {kSite, {90, 0, 90}, {2, 1, 1}}});
    // Scaled (2, 2, 3), about X (2, -3, 2), about Z (3, 2, 2).
    EXPECT_THAT(firstWorldPosition(scan), IsNear(kSite + NBVector3d(3, 2, 2), 1e-8));

    project.setGeoReference(kSite);
    project.setToGlobalFromWorldTransform({NBRotationMatrix::fromEulerDegrees({0, 0, 90}), {0, 0, 10}});
    const NBVector3d global = globalPositions(*scan.getVoxelContainerAt(0)).at(0);
    // The geo reference is taken off first, which leaves (3, 2, 2). The quarter turn makes it (-2,
    // 3, 2), and the shift adds 10 to z.
    EXPECT_THAT(global, IsNear({-2, 3, 12}, 1e-8));
    // The geo-global position is the global one plus the geo reference; the turn and shift stay in
    // it.
    EXPECT_THAT(state.globalToGeoGlobal(global), IsNear(kSite + global));
    EXPECT_THAT(project.getFullBoundingBox().getCenter(), IsNear(global));
}

TEST_F(Frames, AScanCannotJoinTwice)
{
    const VoxelTreeRunTime& scan = addAtSite(L"");
    // The second load throws, and the scan that joined first remains the one found under its id.
    EXPECT_THROW(loadScan(state, scan.getFileName()), std::runtime_error);
    EXPECT_EQ(project.getScanById(scan.getId()), &scan);
    EXPECT_EQ(project.getScanCount(), 1U);
}

TEST_F(Frames, OnlyLidarScansInAnotherSystemAreReprojected)
{
    const VoxelTreeRunTime& lidar = addAtSite(kUtm32);
    const VoxelTreeRunTime& terrestrial = addAtSite(kUtm32, false);
    const VoxelTreeRunTime& local = addAtSite(L"");
    const VoxelTreeRunTime& foreign = addAtSite(kShifted);
    project.setGeoReference(kSite);
    // firstWorldPosition undoes this frame, so the expected positions below do not depend on it.
    project.setToGlobalFromWorldTransform({NBRotationMatrix::fromEulerDegrees({0, 0, 30}), {1, 2, 3}});
    EXPECT_EQ(lidar.getGeoTransformation(), nullptr);
    // No target is set yet and the project works in kUtm32. The coordinates of foreign are read as
    // kShifted, so they lose kShift on the way there, while lidar needs no transformation.
    EXPECT_THAT(firstWorldPosition(foreign), IsNear(kSite - kShift, 1e-6));

    ASSERT_TRUE(project.setTargetCoordinateSystem(kShifted));
    EXPECT_THAT(firstWorldPosition(lidar), IsNear(kSite + kShift, 1e-6));
    // Each stays for its own reason: the first is not a lidar scan, the second names no system,
    // and the third is already in the target system.
    for (const VoxelTreeRunTime* unmoved : {&terrestrial, &local, &foreign})
        EXPECT_THAT(firstWorldPosition(*unmoved), IsNear(kSite, 1e-6));
    NBVector3d world = kSite;
    ASSERT_TRUE(state.getGeoTransformation()->transform(world, true));
    EXPECT_THAT(world, IsNear(kSite + kShift, 1e-6));

    // An empty name withdraws the target, and the project falls back to the system it had before.
    ASSERT_TRUE(project.setTargetCoordinateSystem(L""));
    EXPECT_EQ(project.getProjectCurrentCoordinateSystem(), kUtm32);
    EXPECT_THAT(firstWorldPosition(lidar), IsNear(kSite, 1e-6));
}

TEST_F(Frames, BoundsHoldEveryReprojectedPoint)
{
    // The edges of so wide a scan are visibly curved in the next zone.
    const VoxelTreeRunTime& scan =
        add(gridPoints(14, 14, 1, 20'000.0), {.lidar = true, .coordinateSystem = kUtm32, .pose = {kSite, {0, 0, 0}}});
    // Corners alone do not bound a curved edge, so every point is compared with both the
    // container's box and the scan's.
    ASSERT_TRUE(project.setTargetCoordinateSystem(kUtm33));
    for (std::size_t i = 0; i < scan.getAmountOfVoxelContainers(); ++i) {
        const VoxelContainer& container = *scan.getVoxelContainerAt(i);
        for (const NBVector3d& position : globalPositions(container)) {
            ASSERT_TRUE(container.getGlobalBounds().pointInBox(position));
            ASSERT_TRUE(scan.getTransformedBounds().pointInBox(position));
        }
    }
    // The grid is 13 x 20 km = 260 km wide. The limit leaves room for turning and bending but
    // rules out a box that holds the points merely by being huge.
    EXPECT_LT(scan.getTransformedBounds().getSize().x, 320'000);
}

TEST_F(Frames, AnUnknownSystemIsRefused)
{
    const VoxelTreeRunTime& scan = addAtSite(kUtm32);
    for (const wchar_t* unknown : {L"EPSG:999999", L"site grid 7", L"foo"}) {
        const LogCapture log;
        EXPECT_FALSE(project.setTargetCoordinateSystem(unknown));
        EXPECT_TRUE(log.contains(unknown));
        EXPECT_THROW(addAtSite(unknown), std::runtime_error);
    }
    // A refused target and a refused scan leave the project's system and the scans already in it
    // as they were.
    EXPECT_EQ(project.getProjectCurrentCoordinateSystem(), kUtm32);
    EXPECT_EQ(scan.getGeoTransformation(), nullptr);
    EXPECT_TRUE(project.setTargetCoordinateSystem(L"ETRS89 / UTM zone 33N"));
}

TEST_F(Frames, APointBeyondItsSystemFailsInsteadOfComingOutWrong)
{
    // The system counts in degrees with longitude first, so 95 is a latitude beyond the pole.
    const VoxelTreeRunTime& scan = add(pointsAt({{9, 95, 0}}), {.lidar = true, .coordinateSystem = L"EPSG:4258"});
    // Choosing the target succeeds although this point cannot be converted; the failure shows when
    // the points are.
    ASSERT_TRUE(project.setTargetCoordinateSystem(kUtm32));
    const VoxelContainer& container = *scan.getVoxelContainerAt(0);
    ContainerPoints points;
    std::vector<NBVector3d> positions;
    ASSERT_TRUE(container.readPoints(points));
    EXPECT_FALSE(VoxelTreeRawPointConverter::rawPointsToGlobalCoords(container, points.records, positions));
    // Bounds that cannot be computed must reach even a place far from the point. A small box would
    // let a limit box pass over the container, and nobody would learn of the failure.
    EXPECT_TRUE(container.getGlobalBounds().pointInBox(kSite)) << "no limit box may skip the failure";
}

TEST(NBSpatialReference, TakesEastingFirstWhateverTheAuthoritySays)
{
    // EPSG:4258 is defined with latitude first, yet 9 is passed as the longitude here. It is the
    // central meridian of zone 32, so on the equator the result is (500000, 0); swapped axes would
    // land elsewhere.
    const auto toUtm = NBSpatialReference::create(L"EPSG:4258", kUtm32);
    ASSERT_NE(toUtm, nullptr);
    NBVector3d position{9, 0, 12};
    ASSERT_TRUE(toUtm->transform(position, true));
    EXPECT_THAT(position, IsNear({500000, 0, 12}, 1e-6));
    ASSERT_TRUE(toUtm->transform(position, false));
    EXPECT_THAT(position, IsNear({9, 0, 12}));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
