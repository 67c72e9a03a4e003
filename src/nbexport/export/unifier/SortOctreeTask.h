#pragma once

#include <nbexport/export/unifier/CellSubsampler.h>
#include <nbexport/export/unifier/OctreeNode.h>
#include <nbexport/export/unifier/SegmentTable.h>
#include <nbexport/export/unifier/SubTask.h>

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// The third stage: sorts each leaf along the Morton curve, renumbers its segments, thins it, hands it to the exporter
/// and deletes it. The leaves go in the tree's order, so the exporter receives the whole cloud along one curve.
///
/// While this thread hands on one group of leaves, the other cores sort the next.
template <class Point>
class SortOctreeTask final : public SubTask
{
public:
    /// The arguments are read when the stage runs, so earlier stages may still fill them.
    SortOctreeTask(const std::unique_ptr<OctreeNode<Point>>& root, NBSExporter<Point>& exporter,
                   const NBVector3d& origin, ThinningMode mode, const SegmentTable& segments);

    NBCode run() override;

private:
    using Leaf = OctreeNode<Point>;
    using Record = PointScanData<Point>;

    struct SortedLeaf
    {
        Leaf* leaf = nullptr;
        std::optional<std::vector<Record>> records; ///< Empty for a leaf too large for the memory.
    };

    static std::vector<SortedLeaf> sortNextGroup(std::span<Leaf* const>& remaining);
    static void sortLeaf(SortedLeaf& sorted, std::uint64_t budget);
    void handOnGroup(std::vector<SortedLeaf>& group);
    void sortExternally(const Leaf& leaf);
    template <class Traversal>
    void handOn(const Leaf& leaf, Traversal& records);

    float getProgress() const override;
    std::wstring getStatusText() const override;

    const std::unique_ptr<Leaf>& m_root;
    NBSExporter<Point>& m_exporter;
    const NBVector3d& m_origin;
    ThinningMode m_mode;
    const SegmentTable& m_segments;
    std::atomic<std::uint64_t> m_leafCount = 0;
    std::atomic<std::uint64_t> m_leafIndex = 0;
};

} // namespace Varnholt::Stratavox::Export
