#include <nbexport/engine/selection/VisibilityFilter.h>

#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>

namespace Varnholt::Stratavox {

bool ContainerVisibility::isHidden() const
{
    return m_container->getPointCount() == 0;
}

bool ContainerVisibility::select(std::span<const VoxelLeafNode> records, VisiblePoints& visible,
                                 Positions positions) const
{
    const VoxelTreeRunTime& scan = m_container->getScan();
    visible.indices.clear();
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        if (!records[i].getDeleteFlag() && !scan.isClassificationDeleted(records[i].getLidarClassification()))
            visible.indices.push_back(i);
    }
    if (positions == Positions::NotNeeded)
        return true;

    if (!VoxelTreeRawPointConverter::rawPointsToGlobalCoords(*m_container, records, visible.positions))
        return false;
    for (std::size_t i = 0; i < visible.indices.size(); ++i)
        visible.positions[i] = visible.positions[visible.indices[i]];
    visible.positions.resize(visible.indices.size());
    return true;
}

bool VisibilityFilter::mayShow(const VoxelTreeRunTime& scan) const
{
    return scan.isVisible();
}

} // namespace Varnholt::Stratavox
