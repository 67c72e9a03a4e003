/*
 * Grows an octree from the root down as positions arrive, creating only the octants that are
 * needed. One thread adds nodes and buckets, and publishes each with a release store once it is
 * complete. `collectLeaves` reads them with acquire loads, so it can walk the tree meanwhile.
 * Deleting a leaf or the tree has no such protection.
 */
#include <nbexport/export/unifier/OctreeNode.h>

namespace Varnholt::Stratavox::Export {

namespace {

// Strictly greater, so a position on the center plane goes to the lower half. With the center at
// (5, 5, 5), position (7, 5, 9) gives 1 + 0 + 4 = octant 5.
unsigned octantOf(const NBVector3d& position, const NBBox& box)
{
    const NBVector3d center = (box.getMin() + box.getMax()) / 2;
    return (position.x > center.x ? 1U : 0U) | (position.y > center.y ? 2U : 0U) | (position.z > center.z ? 4U : 0U);
}

} // namespace

NBBox octantBox(const NBBox& box, unsigned octant)
{
    const NBVector3d center = box.getCenter();
    NBVector3d min = box.getMin();
    NBVector3d max = box.getMax();
    // A set bit raises the minimum to the center, a clear bit lowers the maximum. Octant 5 takes
    // the upper half along X and Z and the lower half along Y.
    for (unsigned axis = 0; axis < 3; ++axis)
        ((octant >> axis & 1U) != 0 ? min : max)[axis] = center[axis];
    return {min, max};
}

template <class Point>
OctreeNode<Point>::OctreeNode(const NBBox& box, double minResolution)
    : m_box(box), m_cells(box.getMin(), std::max(NBMortonCodeHelper::calculateResolution64Bit(box), minResolution))
{}

template <class Point>
OctreeNode<Point>::~OctreeNode()
{
    deleteLeaf();
    for (const std::atomic<OctreeNode*>& child : m_children)
        delete child.load();
}

template <class Point>
OctreeNode<Point>& OctreeNode<Point>::findOrCreateLeaf(const NBVector3d& position, double leafSize)
{
    OctreeNode* node = this;
    // A root starts with `m_isLeaf` false, so this descends at least one level.
    while (!node->m_isLeaf)
        node = &node->findOrCreateChild(octantOf(position, node->m_box), leafSize);
    return *node;
}

template <class Point>
OctreeNode<Point>& OctreeNode<Point>::findOrCreateChild(unsigned octant, double leafSize)
{
    // Relaxed is enough, because only the thread that grows the tree stores children, and that is
    // the one reading here.
    OctreeNode* child = m_children[octant].load(std::memory_order_relaxed);
    if (child == nullptr) {
        child = new OctreeNode(octantBox(m_box, octant), m_cells.getResolution());
        // Far enough from the origin, a double has no value left between a box's faces and halving gets nowhere.
        const double extent = child->m_box.getLongestSide();
        // Has to be set before the store below: the flag is not atomic and reaches other threads
        // only through that release.
        child->m_isLeaf = extent <= leafSize || !(extent < m_box.getLongestSide());
        m_children[octant].store(child, std::memory_order_release);
    }
    return *child;
}

template <class Point>
LeafBucket<Point>& OctreeNode<Point>::findOrCreateBucket(const std::wstring& tempFolder)
{
    if (bucket() == nullptr)
        m_bucket.store(new LeafBucket<Point>(tempFolder), std::memory_order_release);
    return *bucket();
}

template <class Point>
void OctreeNode<Point>::deleteLeaf()
{
    delete m_bucket.exchange(nullptr);
}

template <class Point>
std::vector<OctreeNode<Point>*> OctreeNode<Point>::collectLeaves()
{
    std::vector<OctreeNode*> leaves;
    appendLeavesTo(leaves);
    return leaves;
}

template <class Point>
void OctreeNode<Point>::appendLeavesTo(std::vector<OctreeNode*>& leaves)
{
    // Visiting octants 0 to 7 in order, with X as the lowest bit, is what puts the leaves along
    // the Morton curve.
    if (bucket() != nullptr)
        leaves.push_back(this);
    for (const std::atomic<OctreeNode*>& slot : m_children) {
        if (OctreeNode* const child = slot.load(std::memory_order_acquire))
            child->appendLeavesTo(leaves);
    }
}

template class OctreeNode<BasicOctreeImportPoint>;
template class OctreeNode<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
