/*
 * Tells whether a point lies in a listed cell and how far a box covers listed cells. The
 * constructor leaves the codes sorted and unique, and both queries depend on that. contains looks
 * up one code, while overlapWith turns the box into a block of cell places and lets Search descend
 * from the whole grid through ever smaller cubes. The codes of one cube are neighbours in the
 * sorted list, so a span of it describes each cube.
 */
#include <nbexport/engine/selection/NBOctreeStructureVec.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace Varnholt::Stratavox {

/// Finds out whether a block of cells holds listed ones, unlisted ones, or both.
class NBOctreeStructureVec::Search
{
public:
    /// The block is given by the places of its first and its last cell.
    Search(const NBBox& block, bool reachesBeyondGrid) : m_block(block), m_foundUnlisted(reachesBeyondGrid) {}

    /// Looks at the cube of 8^`level` cells from `first` on, whose listed cells are `codes`.
    void visit(const NBVector3d& first, unsigned level, std::span<const std::uint32_t> codes)
    {
        const double edge = 1U << level;
        const NBBox cube(first, first + NBVector3d(edge - 1, edge - 1, edge - 1));
        if ((m_foundListed && m_foundUnlisted) || !m_block.intersect(cube))
            return;

        const bool isFull = codes.size() == std::uint64_t{1} << (kBitsPerLevel * level);
        // An empty or full cube gives the same answer wherever the block cuts it, and a cube
        // inside the block counts as a whole. Only other cubes are split. A single cell is either
        // empty or full, so level 0 is never split and level - 1 cannot wrap.
        if (codes.empty() || isFull || (m_block.pointInBox(cube.getMin()) && m_block.pointInBox(cube.getMax()))) {
            m_foundListed = m_foundListed || !codes.empty();
            m_foundUnlisted = m_foundUnlisted || !isFull;
            return;
        }
        visitOctants(first, level - 1, codes);
    }

    Overlap getOverlap() const
    {
        if (!m_foundListed)
            return Overlap::None;
        return m_foundUnlisted ? Overlap::Partial : Overlap::Whole;
    }

private:
    static constexpr unsigned kBitsPerLevel = 3;
    static constexpr unsigned kOctants = 8;

    void visitOctants(const NBVector3d& first, unsigned level, std::span<const std::uint32_t> codes)
    {
        auto begin = codes.begin();
        for (unsigned octant = 0; octant < kOctants; ++octant) {
            // Codes in this span differ only in their lower bits, so they are sorted by octant. At
            // level 1, code 29 gives (29 >> 3) % 8 = 3.
            const auto end = std::partition_point(begin, codes.end(), [&](std::uint64_t code) {
                return (code >> (kBitsPerLevel * level)) % kOctants <= octant;
            });
            const NBVector3d step(octant & 1U, octant >> 1U & 1U, octant >> 2U);
            visit(first + step * (1U << level), level, {begin, end});
            begin = end;
        }
    }

    NBBox m_block;
    bool m_foundListed = false;
    bool m_foundUnlisted;
};

NBOctreeStructureVec::NBOctreeStructureVec(const NBMortonCodeHelper& grid, unsigned depth,
                                           std::vector<std::uint32_t> codes)
    : m_grid(grid), m_depth(std::min(depth, NBMortonCodeHelper::kMaxDepth)), m_codes(std::move(codes))
{
    // Codes past the last cell must go, as they would spoil the count that marks a cube as full.
    // Depth 2 has cells 0 to 3 on each axis and a last code of 63.
    const std::uint32_t lastCell = (1U << m_depth) - 1;
    const std::uint64_t lastCode = NBMortonCodeHelper::cellToCode64(lastCell, lastCell, lastCell);
    std::erase_if(m_codes, [&](std::uint32_t code) { return code > lastCode; });
    std::sort(m_codes.begin(), m_codes.end());
    m_codes.erase(std::unique(m_codes.begin(), m_codes.end()), m_codes.end());
}

bool NBOctreeStructureVec::contains(const NBVector3d& point) const
{
    const NBVector3d cell = cellAt(point);
    // This comes before the conversion because a negative place has no unsigned value.
    if (!isInGrid(cell))
        return false;
    const NBVector3T<std::uint32_t> place(cell);
    return std::binary_search(m_codes.begin(), m_codes.end(),
                              NBMortonCodeHelper::cellToCode64(place.x, place.y, place.z));
}

Overlap NBOctreeStructureVec::overlapWith(const NBBox& box) const
{
    const NBBox block(cellAt(box.getMin()), cellAt(box.getMax()));
    // Space beyond the grid counts as unlisted, so a box that reaches out of it is never Whole.
    Search search(block, !isInGrid(block.getMin()) || !isInGrid(block.getMax()));
    search.visit({}, m_depth, m_codes);
    return search.getOverlap();
}

NBVector3d NBOctreeStructureVec::cellAt(const NBVector3d& point) const
{
    const NBVector3d cells = (point - m_grid.getMin()) / m_grid.getResolution();
    // Rounding down takes -0.2 to -1, outside the grid, where a cast would give cell 0.
    return {std::floor(cells.x), std::floor(cells.y), std::floor(cells.z)};
}

bool NBOctreeStructureVec::isInGrid(const NBVector3d& cell) const
{
    const double last = (1U << m_depth) - 1;
    return NBBox({0, 0, 0}, {last, last, last}).pointInBox(cell);
}

} // namespace Varnholt::Stratavox
