#pragma once

#include <nbexport/engine/scan/OctreeImportPoint.h>

#include <cstdint>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// The number of points in each segment of each scan.
class SegmentCounts
{
public:
    /// Counts one point, unless it has no scan or no segment.
    void add(int scanIndex, std::uint16_t segmentId);

    /// By scan index, then by segment id. A row ends with the highest id that has a point.
    const std::vector<std::vector<std::uint64_t>>& rows() const { return m_rows; }

private:
    std::vector<std::vector<std::uint64_t>> m_rows;
};

/// Gives the segments of all scans, each of which numbers its own, one numbering: the most populous first.
struct SegmentTable
{
    /// `kNoSegmentId` for a point in no segment, and for the smallest segments once the ids have run out.
    std::uint16_t newId(int scanIndex, std::uint16_t segmentId) const
    {
        const auto row = static_cast<std::size_t>(scanIndex);
        return row < newIds.size() && segmentId < newIds[row].size() ? newIds[row][segmentId] : kNoSegmentId;
    }

    std::uint64_t segmentCount = 0;
    std::vector<std::vector<std::uint16_t>> newIds; ///< By scan index, then by the id that the source gave.
};

SegmentTable buildSegmentTable(const SegmentCounts& counts);

} // namespace Varnholt::Stratavox::Export
