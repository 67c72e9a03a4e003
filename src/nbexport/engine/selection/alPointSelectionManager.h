#pragma once

#include <nbexport/engine/selection/PointClassificationManager.h>
#include <nbexport/engine/selection/PointClipManager.h>
#include <nbexport/engine/selection/PointDeletionManager.h>
#include <nbexport/engine/selection/PointRegionManager.h>

namespace Varnholt::Stratavox {

/// The regions, deletions, clips and classes of one engine state. A change takes effect at once: there is nothing to
/// apply to the scans. Any number of threads may read it while none changes it. The managers are never null.
class alPointSelectionManager
{
public:
    /// Replaces everything by what the record says; the frame stays.
    void onLoad(const PointCloudSegmentsNode& segments);

    /// Forgets regions, deletions and classes. The clips stay: see `PointClipManager::popAllClipNodes`.
    void clearAllSelectionsAndLayers();

    /// Says where world geometry, present and future, lies in the global frame. Calls do not accumulate.
    void updateSelectionVolumes(const NBTransform& globalFromWorld);

    [[nodiscard]] PointRegionManager* getPointRegionManager() { return &m_regions; }
    [[nodiscard]] const PointRegionManager* getPointRegionManager() const { return &m_regions; }
    [[nodiscard]] PointDeletionManager* getPointDeleteRegionManager() { return &m_deletions; }
    [[nodiscard]] const PointDeletionManager* getPointDeleteRegionManager() const { return &m_deletions; }
    [[nodiscard]] PointClipManager* getPointClipManager() { return &m_clips; }
    [[nodiscard]] const PointClipManager* getPointClipManager() const { return &m_clips; }
    [[nodiscard]] PointClassificationManager* getPointClassificationManager() { return &m_classes; }
    [[nodiscard]] const PointClassificationManager* getPointClassificationManager() const { return &m_classes; }

    /// The points, in global coordinates, that are neither clipped nor deleted nor in a hidden region.
    [[nodiscard]] SelectionVolume getVisibleVolume() const;

    [[nodiscard]] ClipAnswer getClipFlag(const SelectionCell& globalCell) const;
    /// `kDeletedRegionIndex` when all of the cell is deleted, else the region of all its points if there is one.
    [[nodiscard]] std::optional<RegionIndex> getRegionIndex(const SelectionCell& globalCell) const;

private:
    NBTransform m_worldFromGlobal;
    PointRegionManager m_regions;
    PointDeletionManager m_deletions;
    PointClipManager m_clips;
    PointClassificationManager m_classes;
};

} // namespace Varnholt::Stratavox
