/*
 * Unpacks a container's records into global positions in one pass, then reprojects the whole batch
 * if the scan has a reprojection. Position i stays that of record i.
 */
#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>

#include <nbexport/engine/scan/NBSpatialReference.h>
#include <nbexport/foundation/NBLog.h>

#include <algorithm>

namespace Varnholt::Stratavox::VoxelTreeRawPointConverter {

bool rawPointsToGlobalCoords(const VoxelContainer& container, std::span<const VoxelLeafNode> records,
                             std::vector<NBVector3d>& positions)
{
    const VoxelTreeRunTime& scan = container.getScan();
    // Copies, which the compiler need not load again after each position it stores.
    const ContainerGrid grid = container.getGrid();
    const NBTransform toGlobal = scan.getTransform();
    // Sets the exact size, so a buffer from an earlier container can be passed in again.
    positions.resize(records.size());
    std::transform(records.begin(), records.end(), positions.begin(),
                   [&](const VoxelLeafNode& record) { return toGlobal * grid.toPosition(record.getSteps()); });

    const NBSpatialReference* reprojection = scan.getGeoTransformation();
    // On failure nothing here empties `positions`, so the caller must go by the result and not by
    // the size.
    if (reprojection == nullptr || reprojection->transform(positions, true))
        return true;
    logFileProblem(scan.getFileName(), "a point lies where it cannot be reprojected into the project's system");
    return false;
}

} // namespace Varnholt::Stratavox::VoxelTreeRawPointConverter
