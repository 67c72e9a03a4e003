/*
 * Takes point batches from a bounded queue and turns them into records in the octree's leaves. The
 * worker thread cuts the front batch into runs of neighbours that share a leaf, reserves places
 * for each run, and then fills those places in parallel. The state lock guards the queue, the
 * spare storage and the end flag; it is let go during an insert, so the reader can go on queueing.
 * The fill lock is held for the whole insert instead.
 */
#include <nbexport/export/unifier/FillTreeWorker.h>

#include <nbexport/foundation/threads/ForkJoin.h>

#include <utility>

namespace Varnholt::Stratavox::Export {

namespace {

// Tested before a batch is added, so the queue can reach five: the one being inserted, which stays
// at the front, and four behind it.
constexpr std::size_t kMaxWaitingBatches = 4;
/// Writing records into fresh memory is what takes the time, so parts of this many points are written side by side.
constexpr std::size_t kPointsPerPart = 16'384;

/// Rounding can leave the outermost points of a cloud just outside the cube around it.
NBVector3d clampedTo(const NBBox& box, const NBVector3d& position)
{
    return componentMin(componentMax(position, box.getMin()), box.getMax());
}

} // namespace

template <class Point>
FillTreeWorker<Point>::FillTreeWorker(std::stop_source stageCancel, OctreeNode<Point>& root, double leafSize,
                                      const NBVector3d& origin, const std::wstring& tempFolder, std::mutex& fillLock)
    : TreeWorker(std::move(stageCancel)),
      m_root(root),
      m_leafSize(leafSize),
      m_origin(origin),
      m_tempFolder(tempFolder),
      m_fillLock(fillLock)
{}

template <class Point>
void FillTreeWorker<Point>::addBatch(PointBatch<Point>& batch)
{
    Lock lock = lockState();
    if (waitUntil(lock, [this] { return m_queue.size() <= kMaxWaitingBatches; })) {
        // The queue gets the batch's storage, and the batch gets the spare one in exchange, still
        // with its old points; the clear below empties it but keeps its capacity. When the wait
        // fails, that clear drops the new points instead.
        m_queue.push_back(
            {std::exchange(batch.points, std::exchange(m_spare, {})), batch.scanIndex, batch.continuesBatch});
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
    // After the end of input the queue is still worked off: the loop ends only when the wait fails
    // or nothing is queued.
    while (waitUntil(lock, [this] { return m_inputDone || !m_queue.empty(); }) && !m_queue.empty()) {
        PointBatch<Point> batch = std::move(m_queue.front());
        lock.unlock();
        insert(batch);
        lock.lock();
        m_spare = std::move(batch.points);
        // Popped only after the insert, because `waitUntilIdle` takes an empty queue to mean that
        // all points are in the tree.
        m_queue.pop_front();
        wakeWaiters();
    }
}

template <class Point>
void FillTreeWorker<Point>::insert(const PointBatch<Point>& batch)
{
    const std::span<const Point> points(batch.points);
    const std::scoped_lock lock(m_fillLock);
    // The two branches share nothing but the points, which both only read: one counts segments,
    // the other changes the tree.
    forkJoin(
        [&] {
            for (const Point& point : points)
                m_counts.add(batch.scanIndex, point.segmentId);
        },
        [&] {
            divideIntoRuns(batch);
            // The runs must be complete before this starts, as all parts search them. The division
            // rounds up: 40,000 points make three parts, the last from 32,768 to 40,000.
            parallelFor((points.size() + kPointsPerPart - 1) / kPointsPerPart, [&](std::size_t part) {
                const std::size_t begin = part * kPointsPerPart;
                fill(points, begin, std::min(begin + kPointsPerPart, points.size()), batch.scanIndex);
            });
        });
}

template <class Point>
void FillTreeWorker<Point>::divideIntoRuns(const PointBatch<Point>& batch)
{
    const std::span<const Point> points(batch.points);
    // A run ends at the first point outside its leaf, so only the first point of a piece that goes on from the one
    // before can stay in the leaf it has reached.
    OctreeNode<Point>* const carried = batch.continuesBatch ? m_lastLeaf : nullptr;
    OctreeNode<Point>* leaf = carried;
    m_runs.clear();
    for (std::size_t begin = 0; begin < points.size() && !isCancelled();) {
        const NBVector3d position = points[begin].position - m_origin;
        leaf = begin == 0 && carried != nullptr && carried->box().pointInBox(position)
                   ? carried
                   : &m_root.findOrCreateLeaf(clampedTo(m_root.box(), position), m_leafSize);
        LeafBucket<Point>& bucket = leaf->findOrCreateBucket(m_tempFolder);
        // The first point joins its run untested, since a clamped one may lie outside the leaf's
        // box. This also makes each run at least one point long, so the loop always advances.
        std::size_t end = begin + 1;
        while (end < points.size() && leaf->box().pointInBox(points[end].position - m_origin))
            ++end;
        // Reserving here, on one thread, lets the parts write later without growing a bucket or
        // sharing a place.
        m_runs.push_back({leaf, begin, end - begin, bucket.reserve(end - begin)});
        begin = end;
    }
    m_lastLeaf = leaf;
}

template <class Point>
void FillTreeWorker<Point>::fill(std::span<const Point> points, std::size_t begin, std::size_t end, int scanIndex) const
{
    // Finds the run that holds `begin`, which may have started in an earlier part. With runs
    // starting at 0, 10,000 and 20,000, a part from 16,384 finds the third, steps back to the
    // second, and writes its first record 6,384 places after that run's first.
    auto run = std::ranges::upper_bound(m_runs, begin, std::less(), &Run::begin);
    // A cancel leaves the last runs out, and with them the points that they would have held.
    if (run == m_runs.begin())
        return;
    for (--run; run != m_runs.end() && run->begin < end; ++run) {
        LeafBucket<Point>& bucket = *run->leaf->bucket();
        const NBMortonCodeHelper& cells = run->leaf->cells();
        for (std::size_t index = std::max(begin, run->begin); index < std::min(end, run->begin + run->length);
             ++index) {
            Point point = points[index];
            point.position -= m_origin;
            bucket.at(run->firstPlace + (index - run->begin)) = {
                .point = point, .scanIndex = scanIndex, .mortonCode = cells.pointToCode64(point.position)};
        }
    }
}

template class FillTreeWorker<BasicOctreeImportPoint>;
template class FillTreeWorker<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
