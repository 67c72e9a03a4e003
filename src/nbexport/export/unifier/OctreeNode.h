#pragma once

#include <nbexport/export/unifier/LeafBucket.h>
#include <nbexport/foundation/geometry/NBBox.h>
#include <nbexport/foundation/geometry/NBMortonCodeHelper.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// An eighth of `box`. Bits 0, 1 and 2 of `octant` choose the upper half along X, Y and Z.
NBBox octantBox(const NBBox& box, unsigned octant);

/// A node of the octree that buckets a cloud. Positions are relative to the cloud's origin. A node owns its children
/// and its bucket, so the leaf files go with the root.
///
/// One thread may grow the tree while another calls `collectLeaves` and flushes the buckets it finds.
template <class Point>
class OctreeNode
{
public:
    /// The node's cells are as fine as a 64-bit code allows, but no finer than `minResolution`.
    OctreeNode(const NBBox& box, double minResolution);
    ~OctreeNode();
    OctreeNode(const OctreeNode&) = delete;
    OctreeNode& operator=(const OctreeNode&) = delete;

    const NBBox& box() const { return m_box; }
    const NBMortonCodeHelper& cells() const { return m_cells; }

    /// The leaf that holds `position`, which must lie in this node's box. Nodes are split until they are no larger than
    /// `leafSize`, the root at least once. A position on a face between two octants goes to the lower one.
    OctreeNode& findOrCreateLeaf(const NBVector3d& position, double leafSize);

    /// Null until the leaf receives a point, and after `deleteLeaf`.
    LeafBucket<Point>* bucket() const { return m_bucket.load(std::memory_order_acquire); }
    /// `tempFolder` must outlive the tree.
    LeafBucket<Point>& findOrCreateBucket(const std::wstring& tempFolder);
    /// Releases the leaf's records and its file. No other thread may be using the tree.
    void deleteLeaf();

    /// The leaves that have a bucket, along the Morton curve.
    std::vector<OctreeNode*> collectLeaves();

private:
    OctreeNode& findOrCreateChild(unsigned octant, double leafSize);
    void appendLeavesTo(std::vector<OctreeNode*>& leaves);

    NBBox m_box;
    NBMortonCodeHelper m_cells;
    // These own what they point to. They are atomic so that a walk sees either nothing or a fully built object.
    std::array<std::atomic<OctreeNode*>, 8> m_children{};
    std::atomic<LeafBucket<Point>*> m_bucket = nullptr;
    bool m_isLeaf = false;
};

} // namespace Varnholt::Stratavox::Export
