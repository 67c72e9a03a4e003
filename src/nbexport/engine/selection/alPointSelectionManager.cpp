/*
 * Joins regions, deletions and clips into one answer for a point or a cell. The managers work in
 * world coordinates while callers ask in global ones, so each query passes through
 * `m_worldFromGlobal`, which `updateSelectionVolumes` sets. Classes are loaded and cleared here
 * but take no part in the volume.
 */
#include <nbexport/engine/selection/alPointSelectionManager.h>

namespace Varnholt::Stratavox {

void alPointSelectionManager::onLoad(const PointCloudSegmentsNode& segments)
{
    clearAllSelectionsAndLayers();
    if (segments.defaultLayer)
        m_regions.setDefaultLayer(*segments.defaultLayer);
    for (const LayerNode& layer : segments.layers)
        m_regions.addLayer(layer);
    if (segments.deleteRegions)
        m_deletions.onLoad(*segments.deleteRegions);
    // Clearing leaves the clips alone, so a record without any must load an empty node to replace
    // the old ones.
    m_clips.onLoad(segments.clipManager.value_or(ClipManagerNode()));
    m_classes.onLoad(segments.classifications);
}

void alPointSelectionManager::clearAllSelectionsAndLayers()
{
    m_regions.clear();
    m_deletions = {};
    m_classes = {};
}

void alPointSelectionManager::updateSelectionVolumes(const NBTransform& globalFromWorld)
{
    // The inverse is stored because queries run from global to world.
    m_worldFromGlobal = globalFromWorld.getInverse();
}

SelectionVolume alPointSelectionManager::getVisibleVolume() const
{
    // The intersection is formed in world coordinates; `seenThrough` then makes it answer for
    // global points.
    return SelectionVolume::intersectionOf({m_clips.getImpFilter().getKeptVolume(), m_regions.getVisibleVolume(),
                                            m_deletions.getImpOperationTree().getVolume().complement()})
        .seenThrough(m_worldFromGlobal);
}

ClipAnswer alPointSelectionManager::getClipFlag(const SelectionCell& globalCell) const
{
    return m_clips.getImpFilter().getClipAnswer(globalCell.transformedBy(m_worldFromGlobal));
}

std::optional<RegionIndex> alPointSelectionManager::getRegionIndex(const SelectionCell& globalCell) const
{
    const SelectionCell cell = globalCell.transformedBy(m_worldFromGlobal);
    // Deletion outranks regions. A partly deleted cell still gets its region's answer, and its
    // deleted points are left to the visible volume.
    if (m_deletions.getDeletionAnswer(cell) == DeletionAnswer::Deleted)
        return kDeletedRegionIndex;
    return m_regions.getRegionIndex(cell);
}

} // namespace Varnholt::Stratavox
