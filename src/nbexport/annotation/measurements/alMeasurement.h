#pragma once

#include <nbexport/annotation/NBAnnotation.h>
#include <nbexport/annotation/drawing/Canvas.h>
#include <nbexport/engine/scene/NBSelectableItem.h>
#include <nbexport/engine/scene/alSceneNode.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>

namespace Varnholt::Stratavox {
class CnbpMeasurements;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

struct MeasurementNodeRecord;

/// Base of every measurement, label and note: a scene node that is an annotation too.
///
/// Its points are world coordinates, and its value is that of the last `updateBoundingBox`. Hit tests answer for what
/// the last `render` drew, in pixels from the top left corner of the view. Use it on the thread that draws.
class alMeasurement : public alSceneNode, public Annotation::NBAnnotation, public NBSelectableItem
{
public:
    static constexpr int kNoPart = -1;

    alMeasurement(const alMeasurement&) = delete;
    alMeasurement& operator=(const alMeasurement&) = delete;

    /// An independent copy with a new identifier.
    virtual std::unique_ptr<alMeasurement> clone() const = 0;
    /// Takes over what the records of all kinds have in common.
    void loadCommon(const MeasurementNodeRecord& record);
    /// Adds an element of the measurement's kind. Plain labels, and measurements that lack an endpoint, add none.
    virtual void onSave(CnbpMeasurements* /*measurements*/) const {}

    /// As its label shows it, in the units of `NBUnitService`; empty for a kind without a value.
    virtual std::wstring getValueText() const { return {}; }
    /// The fitted primitives that the endpoints lie on.
    virtual std::vector<NBUUID> getFittedPrimitiveIds() const { return {}; }
    /// Only notes and distances move.
    virtual void transformBy(const NBTransform& /*transform*/) {}

    /// True when the measurement is visible and in view. `hover` other than 0 adds the details of a distance.
    bool render(const alCamera& camera, alHardwareRenderer* renderer, int hover) override;
    // What the last `render` did. The label's box includes the icon's.
    bool isDrawn() const { return m_drawn; }
    const NBBox2D& getLabelBox() const { return m_boxes.label; }
    const NBBox2D& getIconBox() const { return m_boxes.icon; }
    /// Draws the title in a box with this top left corner, which becomes the label box. It goes through the engine
    /// state's renderer, on which a pass must be open; without one nothing happens.
    void drawTitleBox(float x, float y);

    /// Whether the position hits the label, or one of the points or lines within 10 pixels.
    virtual bool hitTest(float x, float y, const alCamera* camera);
    /// Whether it hits the icon.
    virtual bool hitTestScreenBox(float x, float y) const;
    /// Which of the measurement's points the last hit test found, or `kNoPart`.
    virtual int getHoveredIndex() const { return m_hoveredIndex; }
    virtual bool isPartHovered() const { return getHoveredIndex() != kNoPart; }
    /// False, with `point` untouched, while no point is hovered.
    virtual bool getHoveredPoint(NBVector3d& point) const;

    void setSelected(bool selected) override { alSceneNode::setSelected(selected); }
    /// A highlighted measurement shows its icon as hovered.
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    virtual bool isHighlighted() const { return m_highlighted; }
    /// Selected or hovered.
    bool isActive() const { return isSelected() || isHovered(); }
    /// A mark for the host's own use. It is neither cloned nor saved.
    virtual void setAuxiliaryFlag(bool flag) { m_auxiliaryFlag = flag; }
    virtual bool getAuxiliaryFlag() const { return m_auxiliaryFlag; }

    /// Reprojects a stored point when the project is shown in another coordinate system than the measurement's.
    NBVector3d toProjectCoordinates(const NBVector3d& point) const;
    /// Through the spherical projection if there is one, else through `camera`, which must outlive the result.
    WorldToScreen getWorldToScreen(const alCamera& camera) const;
    /// The style that follows from being active and highlighted.
    MeasurementRenderStyle getRenderStyle() const;

    // Stored in project files; the colours without their alpha.
    std::wstring path;
    std::int32_t precision;
    std::int32_t units;
    NBVector4f lineColor{0.1F, 0.1F, 0.1F, 1.0F};
    NBVector4f fillColor = annotationColor(ColorRole::Background);
    NBVector4f textColor = annotationColor(ColorRole::Text);
    std::int32_t measurementSource = 1;
    bool hasConverted = false;
    NBUUID relate25DGuid = NBUUID::nil_uuid; ///< The measurement's counterpart in a panorama.

    // The host's.
    std::wstring displayName;
    NBVector4f hoverRingColor = annotationColor(ColorRole::Line);
    NBVector4f highlightColor{0.0F, 0.4F, 0.8F, 1.0F};
    std::int32_t styleCode = 2;
    float styleWidth = 2.0F;
    NBVector2f styleExtent{16, 12};
    SphericalProjection sphericalProjection; ///< Set while the host shows a panorama.

protected:
    /// In pixels.
    static constexpr float kHitTolerance = 10;

    /// `engineState` is not null and outlives the measurement.
    alMeasurement(const NBEngineState* engineState, std::wstring name, const std::wstring& description = {});

    /// Called by `render` for a measurement that is visible and in view. Returns the boxes that hit tests then use.
    virtual AnnotationBoxes draw(const Canvas& canvas, const alCamera& camera, bool hover) = 0;
    /// The camera that `render` asks `isInView` about.
    virtual const alCamera& getDecidingCamera(const alCamera& camera) const { return camera; }
    /// The points that can be grabbed, as stored, in the order of the hovered index.
    virtual std::vector<NBVector3d> getHandles() const { return {}; }

    const NBEngineState* getEngineState() const { return m_engineState; }
    /// Takes over placement, texts and appearance, but not identity, links or origin.
    void copyFrom(const alMeasurement& other);
    void setDrawn(bool drawn) { m_drawn = drawn; }
    void setHoveredIndex(int index) { m_hoveredIndex = index; }
    bool canBeHit() const { return isVisible() && m_drawn; }

    // These take points in project coordinates.

    void setBoundsAround(std::initializer_list<NBVector3d> points);
    /// Through `camera` alone, whether there is a spherical projection or not.
    WorldToScreen getCameraToScreen(const alCamera& camera) const;
    /// Whether the point lies in the camera's frustum and in the active limit box.
    bool isInScene(const alCamera& camera, const NBVector3d& point) const;
    bool isInLimitBox(const NBVector3d& point) const;
    bool isOnScreen(const alCamera& camera, const NBLineSegment3d& line) const;

    /// The screen positions of the handles.
    std::vector<NBVector2f> projectHandles(const WorldToScreen& toScreen) const;
    void drawHoverRings(const Canvas& canvas, std::span<const NBVector2f> handles) const;
    /// Hovers the first of `handles` within reach of `cursor`, or else none.
    bool hoverHandleAt(const NBVector2f& cursor, std::span<const NBVector2f> handles);
    /// Returns `hit`. A miss ends the node's hovered state.
    bool keepHoveredIf(bool hit);

private:
    const NBEngineState* m_engineState;
    bool m_drawn = false;
    AnnotationBoxes m_boxes;
    int m_hoveredIndex = kNoPart;
    bool m_highlighted = false;
    bool m_auxiliaryFlag = false;
};

} // namespace Varnholt::Stratavox::Project
