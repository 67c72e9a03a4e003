#pragma once

#include <nbexport/foundation/geometry/NBBox2D.h>

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {
class alHardwareRenderer;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

enum class IconKind : std::int32_t
{
    None = 0,
    Distance = 1,
    DistanceAlongX = 2,
    DistanceAlongY = 3,
    DistanceAlongZ = 4,
    DistanceOnSurface = 5,
    PointAngle = 6,
    FaceAngle = 7,
    Note = 8,
};

/// The name under which the host's renderer is asked for an icon. A kind that has no icon has the empty name.
std::wstring iconTextureName(IconKind kind, bool hovered);

/// Draws an icon of 26 x 26 pixels with its top left corner at the pixel nearest to `position`. Returns its rectangle,
/// also when the renderer has no such texture and nothing is drawn.
NBBox2D drawIcon(alHardwareRenderer& renderer, IconKind kind, const NBVector2f& position, bool hovered);

} // namespace Varnholt::Stratavox::Project
