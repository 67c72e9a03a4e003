/*
 * Passes each line to the plain or the anti-aliased drawer. The switch is read at each call, so a
 * change holds from the next line on.
 */
#include <nbexport/engine/scene/LineDrawers.h>

#include <nbexport/foundation/geometry/VectorMath.h>

#include <vector>

namespace Varnholt::Stratavox {

void LineDrawers::drawLines(alHardwareRenderer& renderer, std::span<const NBVector3f> points, const NBVector4f& color,
                            float width) const
{
    if (m_antiAliasing)
        m_aaLine.drawAALines(renderer, points, color, width);
    else
        m_line.drawLines(renderer, points, color, width);
}

void LineDrawers::drawStippleLine(alHardwareRenderer& renderer, std::span<const NBVector3f> points,
                                  const NBVector4f& color, float width) const
{
    // In binary 1111000011110000: four pixels on, four off, twice over. The cast below drops the
    // fraction of the width, so 2.7 is drawn as 2.
    constexpr std::uint16_t kDashes = 0xF0F0;
    if (m_antiAliasing)
        m_aaStippleLine.drawStippleLine(renderer, points, color, kDashes, static_cast<int>(width));
    else
        m_stippleLine.drawStippleLine(renderer, points, color, kDashes, static_cast<int>(width));
}

void LineDrawers::drawCircle(alHardwareRenderer& renderer, const NBVector3f& axis, const NBVector3f& center,
                             float radius, const NBVector4f& color, float width) const
{
    constexpr int kPieces = 60;
    std::vector<NBVector3f> loop;
    loop.reserve(kPieces + 1);
    for (const NBVector3d& offset : Math::generateCircle(NBVector3d(axis), radius, kPieces))
        loop.push_back(center + NBVector3f(offset));
    // A strip does not close itself. The 60 points alone would make 59 pieces; repeating the first
    // one adds the 60th.
    loop.push_back(loop.front());
    drawLines(renderer, loop, color, width);
}

} // namespace Varnholt::Stratavox
