#pragma once

#include <nbexport/engine/scene/alHardwareRenderer.h>

#include <cstdint>
#include <span>

namespace Varnholt::Stratavox {

/// Draws solid lines in screen space. Widths are in pixels.
class KLine
{
public:
    void drawLines(alHardwareRenderer& renderer, std::span<const NBVector3f> points, const NBVector4f& color,
                   float width) const
    {
        renderer.drawLineStrip(points, {color, width, alLineStroke::kSolid, false});
    }
};

/// The same with anti-aliasing.
class KAALine
{
public:
    void drawAALines(alHardwareRenderer& renderer, std::span<const NBVector3f> points, const NBVector4f& color,
                     float width) const
    {
        renderer.drawLineStrip(points, {color, width, alLineStroke::kSolid, true});
    }
};

/// Draws dashed lines in screen space. Widths are in whole pixels.
template <bool kAntiAliased>
class StippleLineDrawer
{
public:
    void drawStippleLine(alHardwareRenderer& renderer, std::span<const NBVector3f> points, const NBVector4f& color,
                         std::uint16_t pattern, int width) const
    {
        renderer.drawLineStrip(points, {color, static_cast<float>(width), pattern, kAntiAliased});
    }
};

using KStippleLine = StippleLineDrawer<false>;
using KAAStippleLine = StippleLineDrawer<true>;

/// A project's four line drawers and the switch that chooses between the plain and the anti-aliased ones.
/// Annotations reach them through `NBEngineState::getLineDrawers`.
class LineDrawers
{
public:
    bool isAntiAliasing() const { return m_antiAliasing; }
    void setAntiAliasing(bool enabled) { m_antiAliasing = enabled; }

    /// One solid line through all `points`.
    void drawLines(alHardwareRenderer& renderer, std::span<const NBVector3f> points, const NBVector4f& color,
                   float width) const;
    /// One line through all `points`, in dashes and gaps of four pixels.
    void drawStippleLine(alHardwareRenderer& renderer, std::span<const NBVector3f> points, const NBVector4f& color,
                         float width) const;
    /// A closed line of 60 pieces at right angles to `axis`.
    void drawCircle(alHardwareRenderer& renderer, const NBVector3f& axis, const NBVector3f& center, float radius,
                    const NBVector4f& color, float width) const;

private:
    KLine m_line;
    KAALine m_aaLine;
    KStippleLine m_stippleLine;
    KAAStippleLine m_aaStippleLine;
    bool m_antiAliasing = false;
};

} // namespace Varnholt::Stratavox
