/*
 * Frees memory by writing leaves of the octree to their files, on a thread that wakes after a
 * fixed period, on a request or on a stop. A request is a single optional ratio: `spillNow` sets
 * it and waits until `work` has reset it, which happens only after the spill. The state lock is
 * let go while spilling, and the fill lock is taken for one leaf at a time.
 */
#include <nbexport/export/unifier/FlushTreeWorker.h>

#include <nbexport/export/unifier/MemoryBudget.h>
#include <nbexport/export/unifier/ParallelMergeSort.h>

namespace Varnholt::Stratavox::Export {

namespace {

constexpr std::chrono::milliseconds kPeriod{2000};
/// Appending to a file is cheaper than making another one.
constexpr std::uint64_t kWeightOfExistingFile = 6;

template <class Point>
struct LeafRec
{
    // A leaf with 1,000 records in memory and a file counts 6,000, and so goes before a leaf
    // without a file that holds 5,000.
    std::uint64_t worth() const { return counts.inMemory * (counts.flushed != 0 ? kWeightOfExistingFile : 1); }

    typename LeafBucket<Point>::Counts counts;
    LeafBucket<Point>* bucket;
};

struct LeafRecCompare
{
    template <class Point>
    bool operator()(const LeafRec<Point>& a, const LeafRec<Point>& b) const
    {
        return a.worth() < b.worth();
    }
};

} // namespace

template <class Point>
FlushTreeWorker<Point>::FlushTreeWorker(std::stop_source stageCancel, OctreeNode<Point>& root, std::mutex& fillLock)
    : TreeWorker(std::move(stageCancel)), m_root(root), m_fillLock(fillLock)
{}

template <class Point>
void FlushTreeWorker<Point>::spillNow(double memoryRatio)
{
    Lock lock = lockState();
    m_requestedRatio = memoryRatio;
    wakeWaiters();
    waitUntil(lock, [this] { return !m_requestedRatio; });
}

template <class Point>
void FlushTreeWorker<Point>::stop()
{
    const Lock lock = lockState();
    m_stopped = true;
    wakeWaiters();
}

template <class Point>
void FlushTreeWorker<Point>::work()
{
    Lock lock = lockState();
    while (waitAtMost(lock, kPeriod, [this] { return m_stopped || m_requestedRatio; }) && !m_stopped) {
        const std::optional<double> requested = m_requestedRatio;
        lock.unlock();
        spill(requested ? *requested : memoryRatio());
        lock.lock();
        // Tests the copy taken before the spill: a request that came in during a periodic spill
        // stays set and is served in the next round.
        if (requested) {
            m_requestedRatio.reset();
            wakeWaiters();
        }
    }
}

template <class Point>
void FlushTreeWorker<Point>::spill(double memoryRatio)
{
    if (memoryRatio >= 1.0)
        return;

    std::vector<LeafRec<Point>> leaves;
    for (const OctreeNode<Point>* leaf : m_root.collectLeaves())
        leaves.push_back({leaf->bucket()->counts(), leaf->bucket()});
    DataProcessing::ParallelMergeSort::parallel_merge_sort_in_place(leaves, LeafRecCompare());

    // The order is ascending, so the leaves at the front, worth least, are kept. At a ratio of
    // 0.5, 25 of 100 leaves stay and the loop spills from the back down to index 25.
    const auto kept = static_cast<std::size_t>(static_cast<double>(leaves.size()) * memoryRatio * memoryRatio);
    for (std::size_t index = leaves.size(); index > kept && !isCancelled(); --index) {
        // Taken anew for each leaf, so that batches can go into the tree between two spills.
        const std::scoped_lock lock(m_fillLock);
        leaves[index - 1].bucket->flushLeaf();
    }
}

template class FlushTreeWorker<BasicOctreeImportPoint>;
template class FlushTreeWorker<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
