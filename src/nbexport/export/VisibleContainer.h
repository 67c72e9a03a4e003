#pragma once

#include <nbexport/engine/scan/VoxelContainer.h>
#include <nbexport/engine/selection/VisibilityFilter.h>

namespace Varnholt::Stratavox::Export {

/// The points of one container, and which of them are visible. Reuse one object: it keeps its storage.
struct VisibleContainer
{
    /// Reads the container, unless none of its points can be visible. False, with a log line that names the scan
    /// file, when it cannot be read or reprojected; no point is visible then.
    [[nodiscard]] bool load(const VoxelContainer& container, const VisibilityFilter& filter, Positions positions)
    {
        const ContainerVisibility visibility = filter.decide(container);
        const bool isHidden = visibility.isHidden();
        if (!isHidden && container.readPoints(points) && visibility.select(points.records, visible, positions))
            return true;
        visible.indices.clear();
        return isHidden;
    }

    /// The number of visible points.
    std::size_t size() const { return visible.indices.size(); }
    /// The record of a visible point.
    const VoxelLeafNode& record(std::size_t point) const { return points.records[visible.indices[point]]; }

    ContainerPoints points;
    VisiblePoints visible;
};

} // namespace Varnholt::Stratavox::Export
