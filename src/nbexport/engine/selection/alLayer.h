#pragma once

#include <nbexport/engine/selection/OperationTree.h>

#include <string>

namespace Varnholt::Stratavox {

/// A user region: a named set of points that is shown or hidden as one. A removed layer keeps its index, but neither
/// holds nor hides a point.
class alLayer
{
public:
    explicit alLayer(const LayerNode& node)
        : m_id(node.id),
          m_name(node.name),
          m_colour(node.colour),
          m_locked(node.locked),
          m_removed(node.removed),
          m_visible(node.visible),
          m_tree(node.removed ? OperationTree() : OperationTree(node.operationTree))
    {}

    [[nodiscard]] const std::wstring& getLayerId() const { return m_id; }
    [[nodiscard]] const std::wstring& getLayerName() const { return m_name; }
    /// Red, green and blue from 0 to 1.
    [[nodiscard]] const NBVector3f& getLayerColor() const { return m_colour; }
    [[nodiscard]] bool isLayerLocked() const { return m_locked; }
    [[nodiscard]] bool isLayerRemoved() const { return m_removed; }

    [[nodiscard]] bool getLayerVisible() const { return m_visible; }
    void setLayerVisible(bool visible) { m_visible = visible; }

    /// Whether the user has picked the layer in the host's navigator.
    [[nodiscard]] bool getLayerSelected() const { return m_selected; }
    void setLayerSelected(bool selected) { m_selected = selected; }

    /// What the layer's selections hold, in world coordinates. A later layer may take some of it.
    [[nodiscard]] const SelectionVolume& getVolume() const { return m_tree.getVolume(); }

private:
    std::wstring m_id;
    std::wstring m_name;
    NBVector3f m_colour;
    bool m_locked;
    bool m_removed;
    bool m_visible;
    bool m_selected = false;
    OperationTree m_tree;
};

} // namespace Varnholt::Stratavox
