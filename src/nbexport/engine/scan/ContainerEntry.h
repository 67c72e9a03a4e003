#pragma once

#include <nbexport/engine/scan/ContainerGrid.h>

#include <cstdint>
#include <type_traits>

namespace Varnholt::Stratavox {

/// One row of a scan file's container table, as it lies in the file (see docs/scan-format.md).
struct ContainerEntry
{
    static constexpr std::uint64_t kMaxPoints = 65536;

    ContainerGrid grid;
    VoxelLeafNode::Steps highestSteps{}; ///< The far corner of the container's bounds.
    std::uint32_t checksum = 0;          ///< See `ContainerPoints::checksum`.
    std::uint64_t pointCount = 0;
    std::uint64_t pointsOffset = 0;
    std::uint64_t segmentsOffset = 0;   ///< 0 without segment ids.
    std::uint64_t timestampsOffset = 0; ///< 0 without time stamps.

    /// In scan coordinates.
    NBBox getBounds() const { return {grid.origin, grid.toPosition(highestSteps)}; }
};

static_assert(sizeof(ContainerEntry) == 80 && std::is_trivially_copyable_v<ContainerEntry>);

} // namespace Varnholt::Stratavox
