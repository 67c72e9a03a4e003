#pragma once

#include <nbexport/engine/scene/NBVisibleItem.h>
#include <nbexport/foundation/geometry/NBBox.h>
#include <nbexport/foundation/geometry/NBTransform.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <string>

namespace Varnholt::Stratavox {

class alCamera;
class alHardwareRenderer;

/// Something placed in the scene: a scan, a limit box, a mesh, a measurement.
///
/// A node's own coordinates are scaled, rotated (degrees about X, then Y, then Z) and moved to its position: that is
/// its local transform. The additional transform follows; its owner uses it to take the node into the global frame.
/// A node is changed by one thread at a time, and not while an export reads it.
class alSceneNode : public virtual NBVisibleItem
{
public:
    virtual void setScale(const NBVector3d& scale);
    virtual void setRotation(const NBVector3d& degrees);
    virtual void setPosition(const NBVector3d& position);
    void setAdditionalTransform(const NBTransform& transform);

    const NBVector3d& getScale() const { return m_scale; }
    const NBVector3d& getRotation() const { return m_rotation; }
    /// The position that was set.
    const NBVector3d& getTranslation() const { return m_position; }
    /// Where the node stands: its translation, unless its kind has a better answer.
    virtual NBVector3d getPosition() const { return m_position; }

    NBTransform getLocalTransform() const;
    /// The local transform followed by the additional one. Always up to date.
    const NBTransform& getTransform() const { return m_transform; }

    /// In the global frame, as of the last `updateBoundingBox`.
    const NBBox& getBoundingBox() const { return m_boundingBox; }
    virtual void updateBoundingBox() = 0;
    /// Brings the node up to date after its placement or the project's frames have changed.
    virtual void updateFrame() { updateBoundingBox(); }

    virtual bool isInView(const alCamera& /*camera*/) const { return isVisible(); }
    /// Whether anything was drawn. Nodes that only the host can draw answer false.
    virtual bool render(const alCamera& /*camera*/, alHardwareRenderer* /*renderer*/, int /*hover*/) { return false; }

    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }
    virtual bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered) { m_hovered = hovered; }

    const std::wstring& getNodeName() const { return m_nodeName; }
    void setNodeName(const std::wstring& name) { m_nodeName = name; }
    const std::wstring& getNodeClassName() const { return m_nodeClassName; }
    void setNodeClassName(const std::wstring& name) { m_nodeClassName = name; }
    /// Red, green, blue and alpha, 0 to 1.
    const NBVector4f& getNodeColor() const { return m_nodeColor; }
    void setNodeColor(const NBVector4f& color) { m_nodeColor = color; }
    /// The system the node's world coordinates are in; empty when it has none.
    const std::wstring& getCoordinateSystem() const { return m_coordinateSystem; }
    void setCoordinateSystem(const std::wstring& system) { m_coordinateSystem = system; }

    /// Takes over everything a scene node holds, and nothing of what a derived class adds.
    void copyFrom(const alSceneNode& other);

protected:
    void setBoundingBox(const NBBox& box) { m_boundingBox = box; }
    /// Called whenever `getTransform` has changed.
    virtual void onTransformChanged() {}

private:
    void updateTransform();

    NBVector3d m_scale{1.0, 1.0, 1.0};
    NBVector3d m_rotation;
    NBVector3d m_position;
    NBTransform m_additionalTransform;
    NBTransform m_transform;
    NBBox m_boundingBox;
    bool m_visible = true;
    bool m_selected = false;
    bool m_hovered = false;
    std::wstring m_nodeName;
    std::wstring m_nodeClassName = L"alSceneNode";
    NBVector4f m_nodeColor{1.0F, 1.0F, 1.0F, 1.0F};
    std::wstring m_coordinateSystem;
};

} // namespace Varnholt::Stratavox
