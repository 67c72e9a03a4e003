#include <nbexport/export/unifier/FillTreeWorker.h>

#include <nbexport/foundation/threads/ForkJoin.h>

#include <utility>

namespace Varnholt::Stratavox::Export {

namespace {

constexpr std::size_t kMaxWaitingBatches = 4;
/// Short enough to stay in the processor's cache.
constexpr std::size_t kMaxRecordsPerAppend = 512;

/// Rounding can leave the outermost points of a cloud just outside the cube around it.
NBVector3d clampedTo(const NBBox& box, const NBVector3d& position)
{
    return componentMin(componentMax(position, box.getMin()), box.getMax());
}

template <class Point>
void moveRecords(std::vector<PointScanData<Point>>& records, LeafBucket<Point>& bucket)
{
    bucket.appendPoints(records);
    records.clear();
}

} // namespace

template <class Point>
FillTreeWorker<Point>::FillTreeWorker(std::stop_source stageCancel, OctreeNode<Point>& root, double leafSize,
                                      const NBVector3d& origin, const std::wstring& tempFolder)
    : TreeWorker(std::move(stageCancel)), m_root(root), m_leafSize(leafSize), m_origin(origin), m_tempFolder(tempFolder)
{}

template <class Point>
void FillTreeWorker<Point>::addBatch(PointBatch<Point>& batch)
{
    Lock lock = lockState();
    if (waitUntil(lock, [this] { return m_queue.size() <= kMaxWaitingBatches; })) {
        m_queue.push_back({std::exchange(batch.points, std::exchange(m_spare, {})), batch.scanIndex});
        wakeWaiters();
    }
    batch.points.clear();
}

template <class Point>
void FillTreeWorker<Point>::waitUntilIdle()
{
    Lock lock = lockState();
    waitUntil(lock, [this] { return m_queue.empty(); });
}

template <class Point>
void FillTreeWorker<Point>::inputDone()
{
    const Lock lock = lockState();
    m_inputDone = true;
    wakeWaiters();
}

template <class Point>
void FillTreeWorker<Point>::work()
{
    Lock lock = lockState();
    while (waitUntil(lock, [this] { return m_inputDone || !m_queue.empty(); }) && !m_queue.empty()) {
        PointBatch<Point> batch = std::move(m_queue.front());
        lock.unlock();
        insert(batch);
        lock.lock();
        m_spare = std::move(batch.points);
        m_queue.pop_front();
        wakeWaiters();
    }
}

template <class Point>
void FillTreeWorker<Point>::insert(const PointBatch<Point>& batch)
{
    for (const Point& point : batch.points)
        m_counts.add(batch.scanIndex, point.segmentId);
    divideIntoRuns(batch.points);
    parallelFor(m_lanes.size(), [&](std::size_t lane) { appendRuns(m_lanes[lane], batch.scanIndex); });
}

template <class Point>
void FillTreeWorker<Point>::divideIntoRuns(std::span<const Point> points)
{
    for (std::vector<Run>& lane : m_lanes)
        lane.clear();
    while (!points.empty() && !isCancelled()) {
        OctreeNode<Point>& leaf =
            m_root.findOrCreateLeaf(clampedTo(m_root.box(), points.front().position - m_origin), m_leafSize);
        leaf.findOrCreateBucket(m_tempFolder);
        std::size_t length = 1;
        while (length < points.size() && leaf.box().pointInBox(points[length].position - m_origin))
            ++length;
        // The number of lanes is prime, so that aligned addresses spread over all of them.
        m_lanes[reinterpret_cast<std::uintptr_t>(&leaf) % m_lanes.size()].push_back({&leaf, points.first(length)});
        points = points.subspan(length);
    }
}

template <class Point>
void FillTreeWorker<Point>::appendRuns(const std::vector<Run>& runs, int scanIndex) const
{
    std::vector<PointScanData<Point>> records;
    for (const Run& run : runs) {
        for (Point point : run.points) {
            if (records.size() == kMaxRecordsPerAppend)
                moveRecords(records, *run.leaf->bucket());
            point.position -= m_origin;
            const std::uint64_t code = run.leaf->cells().pointToCode64(point.position);
            records.push_back({.point = point, .scanIndex = scanIndex, .mortonCode = code});
        }
        moveRecords(records, *run.leaf->bucket());
    }
}

template class FillTreeWorker<BasicOctreeImportPoint>;
template class FillTreeWorker<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
