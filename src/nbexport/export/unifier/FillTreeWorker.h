#pragma once

#include <nbexport/export/unifier/OctreeNode.h>
#include <nbexport/export/unifier/SegmentTable.h>
#include <nbexport/export/unifier/TreeWorker.h>

#include <array>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// Points of one scan, at the positions the source gave.
template <class Point>
struct PointBatch
{
    std::vector<Point> points;
    int scanIndex = 0;
};

/// Takes batches from the thread that reads the source, and puts their points into the leaves of the octree.
template <class Point>
class FillTreeWorker final : public TreeWorker
{
public:
    /// `tempFolder` must outlive the tree.
    FillTreeWorker(std::stop_source stageCancel, OctreeNode<Point>& root, double leafSize, const NBVector3d& origin,
                   const std::wstring& tempFolder);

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
    /// Consecutive points of a batch that lie in one leaf.
    struct Run
    {
        OctreeNode<Point>* leaf;
        std::span<const Point> points;
    };

    void work() override;
    void insert(const PointBatch<Point>& batch);
    void divideIntoRuns(std::span<const Point> points);
    void appendRuns(const std::vector<Run>& runs, int scanIndex) const;

    OctreeNode<Point>& m_root;
    double m_leafSize;
    NBVector3d m_origin;
    const std::wstring& m_tempFolder;
    SegmentCounts m_counts;
    /// Copying into fresh memory is what takes the time, so lanes do it side by side. A leaf keeps to one lane, which
    /// keeps its points in order.
    std::array<std::vector<Run>, 31> m_lanes;

    std::deque<PointBatch<Point>> m_queue; ///< The batch being inserted stays at the front.
    std::vector<Point> m_spare;            ///< A spent batch's storage, on its way back to the reader.
    bool m_inputDone = false;
};

} // namespace Varnholt::Stratavox::Export
