/*
 * Cuts point clouds of very different shapes into groups of at most kMaxPoints and checks each
 * partition as a whole. Every point must belong to exactly one group and lie in that group's box,
 * and no two boxes may meet. Coincident points, which no box can tell apart, are tested on their
 * own.
 */
#include <nbexport/engine/scan/ContainerPartition.h>

#include <support/TestScan.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace Varnholt::Stratavox::Testing {
namespace {

constexpr std::size_t kMaxPoints = 100;

std::vector<TestPoint> clusterWithOutliers()
{
    std::vector<TestPoint> points = randomPoints(3000, {{5, 5, 5}, 0.001});
    // The cloud becomes about 1e7 wide, while all but two points stay close to (5, 5, 5).
    points[17].position.x = 1e7;
    points[18].position.z = -3e4;
    return points;
}

TEST(ContainerPartition, GivesEachPointOneSmallBoxThatOverlapsNoOther)
{
    const std::map<std::string, std::vector<TestPoint>> clouds{
        {"none", {}},
        {"one", gridPoints(1, 1, 1)},
        {"cube", randomPoints(5000, {{}, 20.0})},
        {"line", gridPoints(1, 3000, 1, 0.5)},
        {"plane", gridPoints(70, 1, 70)},
        {"sparse", randomPoints(300, {{}, 1e5})},
        {"outliers", clusterWithOutliers()},
        {"placed in several blocks", randomPoints(200'000, {{}, 50.0}, 4)},
    };
    for (const auto& [name, points] : clouds) {
        SCOPED_TRACE(name);
        const ContainerPartition partition = partitionIntoContainers(std::span(points), kMaxPoints);
        std::vector<int> uses(points.size());
        for (const ContainerPartition::Group& group : partition.groups) {
            ASSERT_TRUE(group.count > 0 && group.count <= kMaxPoints);
            // Comparing the size with zero under a tolerance of kMaxExtent sets an upper limit for
            // the sides of the box.
            ASSERT_TRUE(group.bounds.getSize().equals({}, ContainerGrid::kMaxExtent));
            ASSERT_TRUE(std::ranges::is_sorted(partition.indicesOf(group))) << "a group keeps the points' order";
            // A point is counted only if its group's box holds it, so a lost or misplaced point
            // ends at 0 and one in two groups at 2.
            for (const std::uint32_t index : partition.indicesOf(group))
                uses[index] += group.bounds.pointInBox(points[index].position);
            // The group's own box is among those compared, hence one hit and not zero.
            ASSERT_EQ(std::count_if(partition.groups.begin(), partition.groups.end(),
                                    [&](const auto& other) { return other.bounds.intersect(group.bounds); }),
                      1);
        }
        EXPECT_EQ(uses, std::vector<int>(points.size(), 1));
    }
}

TEST(ContainerPartition, SplitsIdenticalPointsByNumber)
{
    const std::vector<TestPoint> points = gridPoints(250, 1, 1, 0.0);
    const ContainerPartition partition = partitionIntoContainers(std::span(points), kMaxPoints);
    // 250 points at a limit of 100 give 100 + 100 + 50.
    ASSERT_EQ(partition.groups.size(), 3U);
    EXPECT_EQ(partition.groups.back().count, 50U);
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
