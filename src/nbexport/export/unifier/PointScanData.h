#pragma once

#include <nbexport/engine/scan/OctreeImportPoint.h>

#include <cstdint>

namespace Varnholt::Stratavox::Export {

/// A point as the octree holds it. Leaf and chunk files hold these records as they lie in memory.
template <class Point>
struct PointScanData
{
    Point point;                ///< Its position is relative to the cloud's origin.
    std::int32_t scanIndex = 0; ///< The scan that the point's segment id belongs to.
    std::uint32_t padding = 0;
    std::uint64_t mortonCode = 0; ///< The point's cell within its leaf.
};

static_assert(sizeof(PointScanData<BasicOctreeImportPoint>) == 56);
static_assert(sizeof(PointScanData<ExtendedOctreeImportPoint>) == 64);

struct MortonPointCompare
{
    template <class Record>
    bool operator()(const Record& a, const Record& b) const
    {
        return a.mortonCode < b.mortonCode;
    }
};

} // namespace Varnholt::Stratavox::Export
