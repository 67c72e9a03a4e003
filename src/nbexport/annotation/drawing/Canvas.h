#pragma once

#include <nbexport/annotation/drawing/RenderStyles.h>
#include <nbexport/annotation/drawing/ScreenProjection.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/engine/scene/alHardwareRenderer.h>
#include <nbexport/foundation/geometry/NBBox2D.h>
#include <nbexport/foundation/geometry/NBCircle.h>

namespace Varnholt::Stratavox::Project {

/// What annotations are drawn on: the host's renderer, with the line drawers and the frames of a project.
struct Canvas
{
    const NBEngineState& engine;
    alHardwareRenderer& renderer;

    const LineDrawers& lines() const { return engine.getLineDrawers(); }
};

/// Where a drawing put its label and its icon. The label's rectangle includes the icon's; either may be empty.
struct AnnotationBoxes
{
    NBBox2D label;
    NBBox2D icon;
};

/// Keeps a screen-space pass open while it lives.
class ScreenPass
{
public:
    explicit ScreenPass(alHardwareRenderer& renderer) : m_renderer(renderer) { m_renderer.beginScreenDrawing(); }
    ~ScreenPass() { m_renderer.endScreenDrawing(); }
    ScreenPass(const ScreenPass&) = delete;
    ScreenPass& operator=(const ScreenPass&) = delete;

protected:
    alHardwareRenderer& m_renderer;
};

/// Makes what is drawn blend over the scene. Returns the renderer's default blend state, to be set again afterwards.
alBlendState applyOverlayBlendState(alHardwareRenderer& renderer);

/// A screen-space pass that blends over the scene, and leaves the renderer in its default blend state.
class OverlayPass : ScreenPass
{
public:
    explicit OverlayPass(alHardwareRenderer& renderer);
    ~OverlayPass();

private:
    alBlendState m_defaultState;
};

constexpr NBVector3f toVertex(const NBVector2f& pixel)
{
    return {pixel.x, pixel.y, 0.0F};
}

/// Needs an open pass.
void drawScreenLine(const Canvas& canvas, const NBVector2f& from, const NBVector2f& to, LineStyle style, float width,
                    const NBVector4f& color);
/// A filled dot with a rim. Needs an open pass.
void drawDot(const Canvas& canvas, const NBVector2f& center, float radius, int segmentCount, const NBVector4f& color,
             const NBVector4f& rimColor, float rimWidth);
/// The handle of a point that can be grabbed; a hovered one is larger and rimmed in `rimColor`. Needs an open pass.
void drawHoverRing(const Canvas& canvas, const NBVector2f& center, bool hovered, const NBVector4f& color,
                   const NBVector4f& rimColor);
/// A cylinder's cross-section, given in world coordinates.
void drawCylinderOutline(const Canvas& canvas, const WorldToScreen& toScreen, const NBCircle& circle, float width,
                         const NBVector4f& color);

} // namespace Varnholt::Stratavox::Project
