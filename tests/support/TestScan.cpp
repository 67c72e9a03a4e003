/*
 * Makes scan files from points in memory, loads them into an engine state and reads them back as
 * the same point type, so a test can compare both ends. Point makers derive each attribute from
 * the index; writing partitions the points into containers and encodes them one by one. Loading
 * hands the scan to the state's project, and reading or reclassifying then walks its containers.
 * Failed steps throw with the path concerned.
 */
#include <support/TestScan.h>

#include <nbexport/engine/scan/ContainerPartition.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/ScanFileWriter.h>
#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/geometry/NormalUtils.h>
#include <nbexport/foundation/text/Utf8.h>

#include <random>
#include <stdexcept>

namespace Varnholt::Stratavox::Testing {
namespace {

using VoxelTreeRawPointConverter::rawPointToScanCoord;

// `what` is the verb of the message: "load" gives "cannot load" and the path.
void require(bool done, const std::string& what, const std::wstring& path)
{
    if (!done)
        throw std::runtime_error("cannot " + what + " " + wideToUtf8(path));
}

// The result serves both the file writer and the encoding of each container, so the two agree on
// which attributes exist.
ScanDescription describe(const TestScanOptions& options)
{
    using Attribute = NBScanMetaData::Attribute;
    ScanDescription description;
    description.metaData.set(Attribute::Color, options.rgb);
    description.metaData.set(Attribute::Intensity, options.intensity);
    description.metaData.set(Attribute::Normals, options.normals);
    description.metaData.set(Attribute::Timestamps, options.timestamps);
    description.metaData.set(Attribute::Classification, options.lidar);
    description.metaData.coordinateSystem = options.coordinateSystem;
    description.pose = options.pose;
    description.terrestrial = !options.lidar;
    description.segmentCount = options.segmentCount;
    return description;
}

ContainerPoints pointsOf(const VoxelContainer& container)
{
    ContainerPoints points;
    require(container.readPoints(points), "read", container.getScan().getFileName());
    return points;
}

} // namespace

std::vector<TestPoint> pointsAt(const std::vector<NBVector3d>& positions)
{
    std::vector<TestPoint> points(positions.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The cast wraps at 256: for i = 100, byte(3, 20) is 320 - 256 = 64. The colour factors
        // are odd, so a channel takes all 256 values before it repeats.
        const auto byte = [i](std::size_t factor, std::size_t offset) {
            return static_cast<unsigned char>(i * factor + offset);
        };
        TestPoint& point = points[i];
        point.position = positions[i];
        point.color = {byte(1, 10), byte(3, 20), byte(7, 30), byte(5, 40)};
        // Derived from the fourth colour byte, just as readScan does it, so that written and read
        // intensities can be compared.
        point.intensity = point.color.w / 255.0F;
        // x and y run from -1 to 127/128. The fixed z keeps the vector from having zero length.
        point.normal = NormalUtils::indexForNormal({byte(11, 0) / 128.0F - 1, byte(13, 64) / 128.0F - 1, 0.5F});
        // Quarters are exact in binary, so the time stamps carry no rounding: 1000, 1000.25,
        // 1000.5.
        point.timestamp = 1000.0 + static_cast<double>(i) / 4;
    }
    return points;
}

// x runs fastest, then y, then z, so a position has index i + nx * (j + ny * k). With nx = 2 and
// ny = 3, (1, 0, 1) is point 7. A count of zero gives no points.
std::vector<TestPoint> gridPoints(int nx, int ny, int nz, double spacing, const NBVector3d& first)
{
    std::vector<NBVector3d> positions;
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i)
                positions.push_back(first + NBVector3d(i, j, k) * spacing);
        }
    }
    return pointsAt(positions);
}

// All coordinates draw in turn from one generator, so changing the order of the loops changes the
// points of every seed.
std::vector<TestPoint> randomPoints(std::size_t count, const NBBox& box, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::vector<NBVector3d> positions(count);
    for (NBVector3d& position : positions) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            position[axis] = std::uniform_real_distribution(box.getMin()[axis], box.getMax()[axis])(random);
    }
    return pointsAt(positions);
}

void writeScan(const std::wstring& path, const std::vector<TestPoint>& points, const TestScanOptions& options)
{
    Filesystem::createDirectory(Filesystem::parentPath(path), true);
    // Must outlive the loop, as each container is encoded with it.
    const ScanDescription description = describe(options);
    const std::span<const TestPoint> source(points);
    const ContainerPartition partition = partitionIntoContainers(source, options.pointsPerContainer);

    ScanFileWriter writer(path, description);
    EncodedContainer container;
    for (const ContainerPartition::Group& group : partition.groups) {
        const auto indices = partition.indicesOf(group);
        container.encode(source, indices, group.bounds, description);
        // Record i stems from points[indices[i]], not points[i]: with indices {4, 9}, record 1 is
        // judged by the position of point 9. Flags are set after encoding, which fills the
        // records, and before append writes them. Without a `deleted` function the loop ends at
        // once.
        for (std::size_t i = 0; options.deleted && i < indices.size(); ++i)
            container.points.records[i].setDeleteFlag(options.deleted(points[indices[i]].position));
        require(writer.append(container), "write", path);
    }
    require(writer.finish(), "write", path);
}

// The project takes ownership, so the reference is good only while the project keeps the scan. A
// file that fails to load throws before it is added.
VoxelTreeRunTime& loadScan(NBEngineState& state, const std::wstring& path)
{
    auto scan = std::make_unique<VoxelTreeRunTime>(&state);
    require(isLoaded(scan->loadFromMedium(path)), "load", path);
    VoxelTreeRunTime* added = state.getPointCloudProject()->addScan(std::move(scan));
    require(added != nullptr, "add", path);
    return *added;
}

VoxelTreeRunTime& addScan(NBEngineState& state, const std::wstring& path, const std::vector<TestPoint>& points,
                          const TestScanOptions& options)
{
    writeScan(path, points, options);
    return loadScan(state, path);
}

// Points come in container order, then record order. With several containers that need not be the
// order they were written in.
std::vector<TestPoint> readScan(const VoxelTreeRunTime& scan)
{
    std::vector<TestPoint> result;
    for (std::size_t index = 0; index < scan.getAmountOfVoxelContainers(); ++index) {
        const VoxelContainer& container = *scan.getVoxelContainerAt(index);
        const ContainerPoints points = pointsOf(container);
        for (std::size_t i = 0; i < points.records.size(); ++i) {
            const VoxelLeafNode& record = points.records[i];
            TestPoint& point = result.emplace_back();
            point.position = rawPointToScanCoord(container, record);
            point.normal = record.getNormal();
            point.segmentId = points.segmentIdAt(i);
            point.color = record.getRGBA();
            point.intensity = point.color.w / 255.0F;
            point.classification = record.getLidarClassification();
            point.timestamp = points.timestampAt(i);
        }
    }
    return result;
}

// The state and its scan end with this call; the points are returned by value and stay valid.
std::vector<TestPoint> readScan(const std::wstring& path)
{
    NBEngineState state;
    return readScan(loadScan(state, path));
}

void reclassify(NBEngineState& state, VoxelTreeRunTime& scan,
                const std::function<std::uint8_t(const NBVector3d&)>& classify)
{
    auto& controller = state.getPointCloudProject()->getTempClassificationWorkflowController();
    // The new version is one above the current one: from 2, each container gets its changes under
    // 3.
    const std::uint32_t version = controller.getCurrentVersion() + 1;
    for (std::size_t index = 0; index < scan.getAmountOfVoxelContainers(); ++index) {
        VoxelContainer& container = *scan.getVoxelContainerAt(index);
        TempClassificationInfo changes;
        // One entry per record, in record order, pairing the class held by the record with the new
        // one.
        for (const VoxelLeafNode& record : pointsOf(container).records)
            changes.push_back({record.getLidarClassification(), classify(rawPointToScanCoord(container, record))});
        const auto offset = TempClassificationWorkflowController::writeTempClassificationInfo(
            state.getProjectFile(), scan.getFileName(), version, changes);
        require(offset.has_value(), "reclassify", scan.getFileName());
        // require has already thrown for a missing offset, so the 0 is never stored.
        container.getTempClassificationVersions()[version] = offset.value_or(0);
    }
    // Comes last, so that a failure in any container leaves the former version current.
    controller.setCurrentVersion(version);
}

} // namespace Varnholt::Stratavox::Testing
