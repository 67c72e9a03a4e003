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
/// While this thread hands on one group of leaves, the other cores sort and thin the next.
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

    /// Where a record of a leaf lies, and its place on the Morton curve.
    struct MortonKey
    {
        std::uint64_t mortonCode;
        std::size_t index;
    };

    /// Consecutive cells of a leaf, which the pool sorts and thins on their own.
    struct Piece
    {
        std::span<MortonKey> keys{};
        std::span<MortonKey> scratch{}; ///< As long as `keys`.
        std::span<Point> room{};        ///< As long as `keys`, for the kept points.
        std::span<const Point> kept{};
        bool tied = false;
    };

    struct SortedLeaf
    {
        bool isOnDisk() const { return !records && !chunks && !thinned; }

        Leaf* leaf = nullptr;
        std::optional<std::vector<Record>> records;                ///< For a leaf that is thinned as it is handed on.
        std::optional<typename LeafBucket<Point>::Records> chunks; ///< For one that is thinned ahead.
        std::vector<MortonKey> order; ///< The records' sorted order; empty when they are sorted.
        bool thinned = false;         ///< The pool has sorted and thinned it into its pieces.
        std::vector<Piece> pieces;    ///< In Morton order.
        std::span<MortonKey> keyRoom; ///< Twice as many keys as the leaf has records, when thinned ahead.
        std::span<Point> keptRoom;
    };

    struct Group
    {
        std::vector<SortedLeaf> leaves;
        /// Room for the kept points of all its leaves. It is reused, so that its pages are touched only once.
        std::vector<Point> kept;
    };

    void sortNextGroup(std::span<Leaf* const>& remaining, Group& group);
    /// Takes the leaf's records and, when it is thinned ahead, divides it into pieces.
    void prepareLeaf(SortedLeaf& sorted, std::uint64_t budget) const;
    void divideIntoPieces(SortedLeaf& sorted) const;
    void thinPiece(const SortedLeaf& sorted, Piece& piece) const;
    /// Thins the leaf again, in the merge sort's order, when that order decided between its points.
    void finishLeaf(SortedLeaf& sorted) const;
    template <class Records>
    static void fillKeys(const Records& records, std::span<MortonKey> keys);
    template <class Records>
    static void sortKeys(const Records& records, std::span<MortonKey> keys);
    /// True when the order of equally good points decided what was kept.
    template <class Sink, class Records>
    bool thinInOrder(Sink& sink, const Leaf& leaf, const Records& records, std::span<const MortonKey> order) const;
    void handOnGroup(std::vector<SortedLeaf>& group);
    void sortExternally(const Leaf& leaf);
    template <class Traversal>
    void handOn(const Leaf& leaf, Traversal& records);
    void renumberSegment(Record& record) const;

    float getProgress() const override;
    std::wstring getStatusText() const override;

    const std::unique_ptr<Leaf>& m_root;
    NBSExporter<Point>& m_exporter;
    const NBVector3d& m_origin;
    ThinningMode m_mode;
    const SegmentTable& m_segments;
    std::vector<MortonKey> m_keys; ///< Two for each point of a group, reused by each group as its kept points are.
    std::atomic<std::uint64_t> m_leafCount = 0;
    std::atomic<std::uint64_t> m_leafIndex = 0;
};

} // namespace Varnholt::Stratavox::Export
