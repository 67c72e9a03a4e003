#pragma once

#include <nbexport/engine/selection/SelectionCell.h>
#include <nbexport/foundation/geometry/NBMortonCodeHelper.h>

#include <cstdint>
#include <vector>

namespace Varnholt::Stratavox {

/// Some cells of a cubic grid that is 2^depth cells long, listed by their Morton codes.
/// A cell includes its lower faces and excludes its upper ones.
class NBOctreeStructureVec
{
public:
    /// `grid` gives the lowest corner and the edge of one cell. Codes may come in any order and more than once.
    NBOctreeStructureVec(const NBMortonCodeHelper& grid, unsigned depth, std::vector<std::uint32_t> codes);

    [[nodiscard]] bool contains(const NBVector3d& point) const;
    [[nodiscard]] Overlap overlapWith(const NBBox& box) const;

private:
    class Search;

    /// The place of the cell around `point` along each axis, which may lie beyond the grid.
    [[nodiscard]] NBVector3d cellAt(const NBVector3d& point) const;
    [[nodiscard]] bool isInGrid(const NBVector3d& cell) const;

    NBMortonCodeHelper m_grid;
    unsigned m_depth;
    std::vector<std::uint32_t> m_codes; ///< Sorted and unique.
};

} // namespace Varnholt::Stratavox
