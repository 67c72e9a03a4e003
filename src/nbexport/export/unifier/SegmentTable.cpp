/*
 * Counts points per scan and segment, then gives the segments of all scans new ids in one shared
 * range, largest first.
 */
#include <nbexport/export/unifier/SegmentTable.h>

#include <algorithm>

namespace Varnholt::Stratavox::Export {

namespace {

// New ids run from 0 to 65,535 at most, so each rank fits the 16-bit cast below.
constexpr std::size_t kMaxSegmentCount = 65'536;

struct Segment
{
    std::size_t scanIndex;
    std::size_t id;
    std::uint64_t pointCount;
};

template <class T>
T& growTo(std::vector<T>& values, std::size_t index)
{
    // New elements are value-initialized, so counts start at zero and skipped scans get empty
    // rows.
    if (index >= values.size())
        values.resize(index + 1);
    return values[index];
}

} // namespace

void SegmentCounts::add(int scanIndex, std::uint16_t segmentId)
{
    if (scanIndex >= 0 && segmentId != kNoSegmentId)
        ++growTo(growTo(m_rows, static_cast<std::size_t>(scanIndex)), segmentId);
}

SegmentTable buildSegmentTable(const SegmentCounts& counts)
{
    SegmentTable table;
    std::vector<Segment> segments;
    for (const std::vector<std::uint64_t>& row : counts.rows()) {
        for (std::size_t id = 0; id < row.size(); ++id) {
            if (row[id] > 0)
                segments.push_back({table.newIds.size(), id, row[id]});
        }
        // Segments that get no rank, being empty or beyond the limit, keep this value.
        table.newIds.emplace_back(row.size(), kNoSegmentId);
    }

    // Stable, so equal counts stay in order of scan and id. Counts 5, 9 and 5 get the new ids 1, 0
    // and 2.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Segment& a, const Segment& b) { return a.pointCount > b.pointCount; });
    table.segmentCount = std::min(segments.size(), kMaxSegmentCount);
    for (std::size_t rank = 0; rank < table.segmentCount; ++rank)
        table.newIds[segments[rank].scanIndex][segments[rank].id] = static_cast<std::uint16_t>(rank);
    return table;
}

} // namespace Varnholt::Stratavox::Export
