#include <nbexport/export/unifier/FillTreeWorker.h>

#include <utility>

namespace Varnholt::Stratavox::Export {

namespace {

constexpr std::size_t kMaxWaitingBatches = 4;
/// Short enough to stay in the processor's cache.
constexpr std::size_t kMaxRunLength = 512;

/// Rounding can leave the outermost points of a cloud just outside the cube around it.
NBVector3d clampedTo(const NBBox& box, const NBVector3d& position)
{
    return componentMin(componentMax(position, box.getMin()), box.getMax());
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
    OctreeNode<Point>* leaf = nullptr;
    for (const Point& point : batch.points) {
        const NBVector3d position = point.position - m_origin;
        if (leaf == nullptr || !leaf->box().pointInBox(position)) {
            appendRunTo(leaf);
            leaf = &m_root.findOrCreateLeaf(clampedTo(m_root.box(), position), m_leafSize);
        } else if (m_run.size() == kMaxRunLength) {
            appendRunTo(leaf);
        }
        if (isCancelled())
            return;
        m_counts.add(batch.scanIndex, point.segmentId);
        m_run.push_back(
            {.point = point, .scanIndex = batch.scanIndex, .mortonCode = leaf->cells().pointToCode64(position)});
        m_run.back().point.position = position;
    }
    appendRunTo(leaf);
}

template <class Point>
void FillTreeWorker<Point>::appendRunTo(OctreeNode<Point>* leaf)
{
    if (leaf != nullptr)
        leaf->findOrCreateBucket(m_tempFolder).append(m_run);
    m_run.clear();
}

template class FillTreeWorker<BasicOctreeImportPoint>;
template class FillTreeWorker<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
