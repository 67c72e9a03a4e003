#pragma once

#include <nbexport/engine/scan/VoxelContainer.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>

#include <span>
#include <vector>

/// From a container's records to positions in metres.
namespace Varnholt::Stratavox::VoxelTreeRawPointConverter {

/// The position in the scan's own coordinates.
inline NBVector3d rawPointToScanCoord(const VoxelContainer& container, const VoxelLeafNode& record)
{
    return container.getGrid().toPosition(record.getSteps());
}

/// The position under the scan's transform: in the global frame, before any reprojection.
inline NBVector3d rawPointToWorldCoord(const VoxelContainer& container, const VoxelLeafNode& record)
{
    return container.getScan().getTransform() * rawPointToScanCoord(container, record);
}

/// One position per record, where it is tested and exported: global, after the scan's reprojection.
/// False, with a log line that names the scan, when a point cannot be reprojected.
[[nodiscard]] bool rawPointsToGlobalCoords(const VoxelContainer& container, std::span<const VoxelLeafNode> records,
                                           std::vector<NBVector3d>& positions);

} // namespace Varnholt::Stratavox::VoxelTreeRawPointConverter
