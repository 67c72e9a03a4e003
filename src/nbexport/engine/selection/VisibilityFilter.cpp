/*
 * Works out which points of an engine state are visible, asking the cheap questions first.
 * `mayShow` rules out whole scans, `decide` cuts the visible volume down to the tests that one
 * container leaves open, and `select` goes through the records: delete flags and classes first,
 * positions only for the survivors. The volume is put together once, when the filter is
 * constructed, and is compared with cells and points in global coordinates. `VisiblePoints`
 * carries the result from step to step and is compacted in place.
 */
#include <nbexport/engine/selection/VisibilityFilter.h>

#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>

namespace Varnholt::Stratavox {
namespace {

SelectionCell globalCellOf(const VoxelTreeRunTime& scan)
{
    // With a geo transformation the bounds are taken already transformed; otherwise the local
    // bound is carried over by the scan's transform. The id goes along because a volume may answer
    // differently from scan to scan.
    if (scan.getGeoTransformation() != nullptr)
        return {scan.getTransformedBounds(), scan.getId()};
    return SelectionCell(scan.getSVOBound(), scan.getId()).transformedBy(scan.getTransform());
}

SelectionCell globalCellOf(const VoxelContainer& container)
{
    const VoxelTreeRunTime& scan = container.getScan();
    if (scan.getGeoTransformation() != nullptr)
        return {container.getGlobalBounds(), scan.getId()};
    return SelectionCell(container.getSVOBound(), scan.getId()).transformedBy(scan.getTransform());
}

/// False when a point cannot be reprojected.
bool computePositions(const VoxelContainer& container, std::span<const VoxelLeafNode> records, VisiblePoints& visible)
{
    // Equal sizes mean that no record was dropped, so `indices` counts 0, 1, 2 and so on, and the
    // records can be converted without a copy.
    if (visible.indices.size() == records.size())
        return VoxelTreeRawPointConverter::rawPointsToGlobalCoords(container, records, visible.positions);

    // Dropped records stay out: a stray point that cannot be reprojected must not fail an export once it is deleted.
    visible.scratch.clear();
    for (const std::uint32_t index : visible.indices)
        visible.scratch.push_back(records[index]);
    return VoxelTreeRawPointConverter::rawPointsToGlobalCoords(container, visible.scratch, visible.positions);
}

} // namespace

ContainerVisibility::ContainerVisibility(const VoxelContainer& container, SelectionVolume volume,
                                         const PointClassificationManager& classes)
    : m_container(&container), m_volume(std::move(volume))
{
    // A hidden container keeps its table of classes all false, and the lookups are spared.
    if (isHidden())
        return;
    for (std::size_t i = 0; i < kClassCount; ++i) {
        const auto id = static_cast<std::uint8_t>(i);
        // Without classification data every class counts as visible, but a class deleted in this
        // scan stays hidden either way.
        m_classShown[i] = (!classes.hasClassification() || classes.isClassificationVisible(id)) &&
                          !container.getScan().isClassificationDeleted(id);
    }
}

bool ContainerVisibility::select(std::span<const VoxelLeafNode> records, VisiblePoints& visible,
                                 Positions positions) const
{
    selectByRecord(records, visible);
    // When the cell has settled every volume test, positions are computed only if the caller wants
    // them.
    const bool testsPositions = !m_volume.isEverything();
    if ((testsPositions || positions == Positions::Wanted) && !computePositions(*m_container, records, visible))
        return false;
    if (testsPositions)
        selectByPosition(visible);
    return true;
}

void ContainerVisibility::selectByRecord(std::span<const VoxelLeafNode> records, VisiblePoints& visible) const
{
    visible.indices.resize(records.size());
    std::size_t count = 0;
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        // Each index is written first and kept only if `count` then advances; a rejected one is
        // overwritten or cut off. With the second of three records deleted, slot 1 gets 1, then 2,
        // and the result is 0, 2.
        visible.indices[count] = i;
        count += !records[i].getDeleteFlag() && m_classShown[records[i].getLidarClassification()] ? 1 : 0;
    }
    visible.indices.resize(count);
}

void ContainerVisibility::selectByPosition(VisiblePoints& visible) const
{
    const std::wstring_view scanId = m_container->getScan().getId();
    std::size_t count = 0;
    for (std::size_t i = 0; i < visible.indices.size(); ++i) {
        // `count` never passes `i`, so compacting in place overwrites no entry still to be read,
        // and the two arrays stay parallel.
        if (m_volume.contains(visible.positions[i], scanId)) {
            visible.indices[count] = visible.indices[i];
            visible.positions[count] = visible.positions[i];
            ++count;
        }
    }
    visible.indices.resize(count);
    visible.positions.resize(count);
}

VisibilityFilter::VisibilityFilter(const NBEngineState& state)
    : m_selections(state.getPointSelectionManager()),
      m_visibleVolume(
          SelectionVolume::intersectionOf({state.getActiveLimitBox()->getVolume(), m_selections->getVisibleVolume()}))
{}

bool VisibilityFilter::mayShow(const VoxelTreeRunTime& scan) const
{
    if (!scan.isVisible())
        return false;
    const SelectionCell cell = globalCellOf(scan);
    if (m_selections->getClipFlag(cell) == ClipAnswer::Outside)
        return false;
    const std::optional<RegionIndex> region = m_selections->getRegionIndex(cell);
    // Without one region for the whole cell the scan may still show something, and the decision
    // falls to its containers and points.
    return !region || RegionVisibility::isRegionVisible(*region, *m_selections->getPointRegionManager());
}

ContainerVisibility VisibilityFilter::decide(const VoxelContainer& container) const
{
    SelectionVolume volume = container.getPointCount() != 0 ? m_visibleVolume : SelectionVolume::nothing();
    // A volume that is already settled needs no cell, so the container's bounds are not worked out
    // for it.
    if (!volume.isNothing() && !volume.isEverything())
        volume = volume.within(globalCellOf(container));
    return {container, std::move(volume), *m_selections->getPointClassificationManager()};
}

} // namespace Varnholt::Stratavox
