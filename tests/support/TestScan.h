#pragma once

#include <nbexport/engine/scan/OctreeImportPoint.h>
#include <nbexport/engine/scan/ScanPose.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/NBEngineState.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Real scan files for tests. Every function throws when it cannot do its work, which fails the test.
namespace Varnholt::Stratavox::Testing {

using TestPoint = ExtendedOctreeImportPoint;

/// Where a scan file keeps the lowest byte of each, for a test that patches its version.
inline constexpr std::size_t kMajorVersionAt = 8;
inline constexpr std::size_t kMinorVersionAt = 12;

struct TestScanOptions
{
    bool rgb = true;
    bool intensity = true;
    bool normals = true;
    bool timestamps = false;
    std::uint64_t segmentCount = 0;
    bool lidar = false; ///< Only lidar data is ever reprojected.
    std::wstring coordinateSystem{};
    ScanPose pose{};
    /// Lower it to get many containers from few points. A scan that fits one container keeps its points' order.
    std::size_t pointsPerContainer = 32768;
    /// Says which points get their delete flag, by their position in the scan.
    std::function<bool(const NBVector3d&)> deleted{};
};

/// A point at each position, with a colour, an intensity, a normal and a time stamp that follow from its index.
std::vector<TestPoint> pointsAt(const std::vector<NBVector3d>& positions);
/// The same for the nx * ny * nz positions `first` + (i, j, k) * `spacing`. Multiples of 1/1024 are stored exactly.
std::vector<TestPoint> gridPoints(int nx, int ny, int nz, double spacing = 1.0, const NBVector3d& first = {});
/// The same for `count` positions spread evenly over `box`; one seed always gives the same points.
std::vector<TestPoint> randomPoints(std::size_t count, const NBBox& box, unsigned seed = 1);

void writeScan(const std::wstring& path, const std::vector<TestPoint>& points, const TestScanOptions& options = {});
/// Adds a scan file to the state's project, placed by the pose in its header.
VoxelTreeRunTime& loadScan(NBEngineState& state, const std::wstring& path);
/// `writeScan`, then `loadScan`.
VoxelTreeRunTime& addScan(NBEngineState& state, const std::wstring& path, const std::vector<TestPoint>& points,
                          const TestScanOptions& options = {});

/// Every point of a scan, visible or not, in scan coordinates; the intensity is the fourth colour byte / 255.
std::vector<TestPoint> readScan(const VoxelTreeRunTime& scan);
std::vector<TestPoint> readScan(const std::wstring& path);

/// Makes a new temporary classification version current, in which each point has the class that `classify` gives for
/// its position in the scan.
void reclassify(NBEngineState& state, VoxelTreeRunTime& scan,
                const std::function<std::uint8_t(const NBVector3d&)>& classify);

} // namespace Varnholt::Stratavox::Testing
