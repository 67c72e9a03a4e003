#include <nbexport/engine/scan/PointCloudIndexer.h>

#include <nbexport/engine/scan/ContainerPartition.h>
#include <nbexport/engine/scan/ScanFileWriter.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/geometry/SafeRange.h>
#include <nbexport/foundation/threads/ForkJoin.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <utility>

namespace Varnholt::Stratavox {
namespace {

/// Half of what a container may hold: a small region then touches fewer points, and reading is no slower.
constexpr std::size_t kPointsPerContainer = ContainerEntry::kMaxPoints / 2;
/// Copying from the system's cache is what takes the time, so parts of a file are read side by side.
constexpr std::size_t kBytesPerRead = 8U << 20U;

bool readInParts(const NBMemoryMapFile& stream, std::uint64_t offset, std::span<std::byte> target)
{
    std::atomic<bool> complete = true;
    parallelFor((target.size() + kBytesPerRead - 1) / kBytesPerRead, [&](std::size_t part) {
        const std::span<std::byte> bytes =
            target.subspan(part * kBytesPerRead, std::min(kBytesPerRead, target.size() - part * kBytesPerRead));
        if (!stream.readAt(offset + part * kBytesPerRead, bytes.data(), bytes.size()))
            complete = false;
    });
    return complete;
}

} // namespace

template <class Point>
PointCloudIndexer<Point>::PointCloudIndexer(ImportStatusData input, std::stop_token cancelled,
                                            ProgressHandler onProgress)
    : m_input(std::move(input)), m_cancelled(std::move(cancelled)), m_onProgress(std::move(onProgress))
{
    for (const TempPointFile& file : m_input.pointFiles)
        m_pointsInAll += file.pointCount;
}

template <class Point>
bool PointCloudIndexer<Point>::convertToNativeFormat(const std::wstring& scanPath)
{
    if (!checkSegmentFile())
        return false;

    ScanFileWriter writer(scanPath, m_input.description);
    std::vector<EncodedContainer> ready;
    for (const TempPointFile& file : m_input.pointFiles) {
        std::vector<EncodedContainer> next;
        bool written = false;
        bool made = false;
        forkJoin([&] { written = writeContainers(ready, writer); }, [&] { made = makeContainers(file, next); });
        if (!written || !made)
            return false;
        ready = std::move(next);
    }
    return writeContainers(ready, writer) && !m_cancelled.stop_requested() && writer.finish();
}

template <class Point>
bool PointCloudIndexer<Point>::checkSegmentFile() const
{
    const std::uint64_t count = m_input.description.segmentCount;
    if (count == 0 || Filesystem::fileSize(m_input.segmentFile) == count * sizeof(SegmentRecord))
        return true;
    logFileProblem(m_input.segmentFile, "the temporary segment file is missing or incomplete");
    return false;
}

template <class Point>
bool PointCloudIndexer<Point>::readPoints(const TempPointFile& file)
{
    NBMemoryMapFile stream(file.path);
    std::uint64_t count = 0;
    m_points.resize(file.pointCount);
    const std::size_t size = m_points.size() * sizeof(Point);
    if (!stream.createFileHandleOnlyRead() || !stream.readFile(&count, sizeof count) || count != file.pointCount ||
        !readInParts(stream, sizeof count, std::as_writable_bytes(std::span(m_points))) ||
        crc32c(m_points.data(), size) != file.checksum) {
        logFileProblem(file.path, "the temporary point file is missing, incomplete or changed");
        return false;
    }
    if (!std::all_of(m_points.begin(), m_points.end(),
                     [](const Point& point) { return inSafeRange(point.position); })) {
        logFileProblem(file.path, "a point's position is out of range");
        return false;
    }
    return true;
}

template <class Point>
bool PointCloudIndexer<Point>::makeContainers(const TempPointFile& file, std::vector<EncodedContainer>& containers)
{
    if (m_cancelled.stop_requested() || !readPoints(file))
        return false;
    const std::span<const Point> points(m_points);
    const ContainerPartition partition = partitionIntoContainers(points, kPointsPerContainer);
    containers.resize(partition.groups.size());
    parallelFor(containers.size(), [&](std::size_t index) {
        const ContainerPartition::Group& group = partition.groups[index];
        containers[index].encode(points, partition.indicesOf(group), group.bounds, m_input.description);
    });
    return true;
}

template <class Point>
bool PointCloudIndexer<Point>::writeContainers(const std::vector<EncodedContainer>& containers, ScanFileWriter& writer)
{
    for (const EncodedContainer& container : containers) {
        if (m_cancelled.stop_requested() || !writer.append(container))
            return false;
        m_pointsWritten += container.points.records.size();
        m_onProgress(static_cast<int>(m_pointsWritten * 100 / m_pointsInAll));
    }
    return true;
}

template class PointCloudIndexer<BasicOctreeImportPoint>;
template class PointCloudIndexer<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox
