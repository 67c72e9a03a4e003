/*
 * Draws lines, dots and cylinder outlines over a scene in screen space. `OverlayPass` opens the
 * pass and turns blending on; the line and dot functions only draw, so their callers hold a pass
 * open around them. `drawCylinderOutline` opens its own.
 */
#include <nbexport/annotation/drawing/Canvas.h>

#include <nbexport/foundation/geometry/VectorMath.h>

namespace Varnholt::Stratavox::Project {

alBlendState applyOverlayBlendState(alHardwareRenderer& renderer)
{
    renderer.setBlendState({true, alBlendState::Factor::SourceAlpha, alBlendState::Factor::OneMinusSourceAlpha});
    return renderer.getDefaultBlendState();
}

OverlayPass::OverlayPass(alHardwareRenderer& renderer)
    : ScreenPass(renderer), m_defaultState(applyOverlayBlendState(renderer))
{}

// The blend state is reset here, before the base destructor ends the screen pass, which reverses
// the order of construction.
OverlayPass::~OverlayPass()
{
    m_renderer.setBlendState(m_defaultState);
}

void drawScreenLine(const Canvas& canvas, const NBVector2f& from, const NBVector2f& to, LineStyle style, float width,
                    const NBVector4f& color)
{
    const std::array points{toVertex(from), toVertex(to)};
    if (style == LineStyle::Solid)
        canvas.lines().drawLines(canvas.renderer, points, color, width);
    else
        canvas.lines().drawStippleLine(canvas.renderer, points, color, width);
}

void drawDot(const Canvas& canvas, const NBVector2f& center, float radius, int segmentCount, const NBVector4f& color,
             const NBVector4f& rimColor, float rimWidth)
{
    constexpr NBVector3f kScreenNormal{0, 0, -1};
    canvas.renderer.fillCircle(kScreenNormal, toVertex(center), radius, color, segmentCount);
    canvas.lines().drawCircle(canvas.renderer, kScreenNormal, toVertex(center), radius, rimColor, rimWidth);
}

void drawHoverRing(const Canvas& canvas, const NBVector2f& center, bool hovered, const NBVector4f& color,
                   const NBVector4f& rimColor)
{
    constexpr int kSegments = 60;
    const float radius = hovered ? 5.0F : 4.0F;
    const float rimWidth = hovered ? 2.5F : 2.0F;
    // Without hover the rim takes the fill's colour, so the handle looks like one plain dot.
    drawDot(canvas, center, radius, kSegments, color, hovered ? rimColor : color, rimWidth);
}

void drawCylinderOutline(const Canvas& canvas, const WorldToScreen& toScreen, const NBCircle& circle, float width,
                         const NBVector4f& color)
{
    constexpr int kPieces = 30;
    const std::vector<NBVector3d> offsets = Math::generateCircle(circle.getNormal(), circle.getRadius(), kPieces);
    // The modulo closes the ring: the last piece runs from offset 29 to index 30, which wraps to
    // offset 0. Offsets are relative to the centre, so it is added before projecting.
    const auto corner = [&](int index) { return toScreen(circle.getCenter() + offsets[index % kPieces]); };

    const OverlayPass pass(canvas.renderer);
    for (int piece = 0; piece < kPieces; ++piece)
        drawScreenLine(canvas, corner(piece), corner(piece + 1), LineStyle::Solid, width, color);
}

} // namespace Varnholt::Stratavox::Project
