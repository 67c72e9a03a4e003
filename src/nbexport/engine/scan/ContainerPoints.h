#pragma once

#include <nbexport/engine/scan/OctreeImportPoint.h>
#include <nbexport/engine/scan/VoxelLeafNode.h>
#include <nbexport/foundation/Crc32c.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Varnholt::Stratavox {

/// The points of one container. Reuse one object from container to container: it keeps its storage.
struct ContainerPoints
{
    std::vector<VoxelLeafNode> records;
    std::vector<std::uint16_t> segmentIds; ///< One per record, or empty when the container has none.
    std::vector<double> timestamps;        ///< One per record, or empty when the container has none.

    std::uint16_t segmentIdAt(std::size_t index) const { return segmentIds.empty() ? kNoSegmentId : segmentIds[index]; }
    double timestampAt(std::size_t index) const { return timestamps.empty() ? 0.0 : timestamps[index]; }

    /// Of the records, segment ids and time stamps, in this order.
    std::uint32_t checksum() const
    {
        std::uint32_t crc = crc32c(records.data(), records.size() * sizeof(VoxelLeafNode));
        crc = crc32c(segmentIds.data(), segmentIds.size() * sizeof(std::uint16_t), crc);
        return crc32c(timestamps.data(), timestamps.size() * sizeof(double), crc);
    }

    void clear()
    {
        records.clear();
        segmentIds.clear();
        timestamps.clear();
    }
};

} // namespace Varnholt::Stratavox
