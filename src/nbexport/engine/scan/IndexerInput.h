#pragma once

#include <nbexport/engine/scan/OctreeFileHeader.h>
#include <nbexport/foundation/geometry/NBBox.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// A temporary file of points: their number in 64 bits, then the import records as they lie in memory.
struct TempPointFile
{
    std::wstring path;
    std::uint64_t pointCount = 0;
    /// Of the records. The files have fixed names, so another job in the same folder might replace one.
    std::uint32_t checksum = 0;
};

/// The temporary segment file holds one of these per segment id.
struct SegmentRecord
{
    std::array<std::byte, 24> legacyBox{}; ///< Room for a flat box, which stays empty.
    NBBox bounds;                          ///< Relative to the centre of all points.
    std::array<std::byte, 8> unused{};
};

static_assert(sizeof(SegmentRecord) == 80);

/// Everything the indexer makes a scan file from.
struct ImportStatusData
{
    ScanDescription description;
    std::vector<TempPointFile> pointFiles;
    std::wstring segmentFile; ///< Needed when the description has segments.
};

} // namespace Varnholt::Stratavox
