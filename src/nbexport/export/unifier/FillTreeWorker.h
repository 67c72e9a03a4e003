#pragma once

#include <nbexport/export/unifier/OctreeNode.h>
#include <nbexport/export/unifier/SegmentTable.h>
#include <nbexport/export/unifier/TreeWorker.h>

#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// Points of one scan, at the positions the source gave: a batch, or a piece of one.
template <class Point>
struct PointBatch
{
    std::vector<Point> points;
    int scanIndex = 0;
    /// Whether these points go on from those handed over last, in the same batch: the first of them then stays in the
    /// leaf of the point before it while it lies in that leaf's box, as every later point of a batch does.
    bool continuesBatch = false;
};

/// Takes batches from the thread that reads the source, and puts their points into the leaves of the octree.
template <class Point>
class FillTreeWorker final : public TreeWorker
{
public:
    /// `tempFolder` must outlive the tree. `fillLock` is held while a batch goes into the tree.
    FillTreeWorker(std::stop_source stageCancel, OctreeNode<Point>& root, double leafSize, const NBVector3d& origin,
                   const std::wstring& tempFolder, std::mutex& fillLock);

    /// Queues the batch's points, waiting while the queue is full, and leaves it empty, ready to be filled again.
    void addBatch(PointBatch<Point>& batch);
    /// Waits until every queued point is in the tree.
    void waitUntilIdle();
    /// Lets the thread end once the queue is empty.
    void inputDone();
    /// Drops what is queued. The tree then lacks points, so this cancels the stage.
    void stop() override { cancelStage(); }

    /// Read them only after the thread has been joined.
    const SegmentCounts& counts() const { return m_counts; }

private:
    /// Consecutive points of a batch that lie in one leaf, and the places reserved for them there.
    struct Run
    {
        OctreeNode<Point>* leaf;
        std::size_t begin;
        std::size_t length;
        std::uint64_t firstPlace;
    };

    void work() override;
    void insert(const PointBatch<Point>& batch);
    void divideIntoRuns(const PointBatch<Point>& batch);
    /// Writes the records of the points from `begin` to `end` of the batch into the places of their runs.
    void fill(std::span<const Point> points, std::size_t begin, std::size_t end, int scanIndex) const;

    OctreeNode<Point>& m_root;
    double m_leafSize;
    NBVector3d m_origin;
    const std::wstring& m_tempFolder;
    std::mutex& m_fillLock;
    SegmentCounts m_counts;
    std::vector<Run> m_runs;                 ///< Of the batch being inserted, in its order.
    OctreeNode<Point>* m_lastLeaf = nullptr; ///< Of the last point inserted.

    std::deque<PointBatch<Point>> m_queue; ///< The batch being inserted stays at the front.
    std::vector<Point> m_spare;            ///< A spent batch's storage, on its way back to the reader.
    bool m_inputDone = false;
};

} // namespace Varnholt::Stratavox::Export
