#pragma once

#include <nbexport/engine/selection/ShortcutAnswers.h>
#include <nbexport/engine/selection/alLayer.h>

#include <deque>
#include <optional>
#include <span>

namespace Varnholt::Stratavox {

/// The project's layers. A point belongs to the last layer that is not removed and holds it, else to the unassigned
/// region. A layer's index is its place in the list; its number is that index plus one.
class PointRegionManager
{
public:
    /// Appends a layer and returns its index. Pointers to the other layers stay valid.
    int addLayer(const LayerNode& node);
    /// Gives the unassigned region its id, name, colour and visibility.
    void setDefaultLayer(const LayerNode& node);
    /// Leaves only the unassigned region, visible.
    void clear();

    [[nodiscard]] static constexpr int getMinRegionIndex() { return 0; }
    /// Removed layers included.
    [[nodiscard]] int getNumUserRegions() const { return static_cast<int>(m_layers.size()); }
    /// Null when there is no such layer.
    [[nodiscard]] alLayer* getLayerAt(int index);
    [[nodiscard]] const alLayer* getLayerAt(int index) const;
    [[nodiscard]] const alLayer& getDefaultLayer() const { return m_defaultLayer; }

    [[nodiscard]] bool getUnassignedRegionVisible() const { return m_defaultLayer.getLayerVisible(); }
    void setUnassignedRegionVisible(bool visible) { m_defaultLayer.setLayerVisible(visible); }

    /// Shows the layers with these numbers (index + 1); hides all others and the unassigned region.
    void isolateLayers(std::span<const int> layerNumbers);
    void isolateLayer(int layerNumber);

    /// The region of all points of a cell in world coordinates, when there is one and it has an index.
    [[nodiscard]] std::optional<RegionIndex> getRegionIndex(const SelectionCell& cell) const;
    /// The points that belong to a visible region, in world coordinates.
    [[nodiscard]] SelectionVolume getVisibleVolume() const;

private:
    alLayer m_defaultLayer{LayerNode{}};
    std::deque<alLayer> m_layers;
};

namespace RegionVisibility {

/// False for `kDeletedRegionIndex`.
[[nodiscard]] bool isRegionVisible(RegionIndex index, const PointRegionManager& regions);

} // namespace RegionVisibility
} // namespace Varnholt::Stratavox
