#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

/// A made-up workshop hall, in metres from its south-west floor corner: X runs east, Y north and Z up.
///
/// No two sides look alike, so that a turned or mirrored export shows at a glance. The north wall reads "HALL 7", the
/// east wall has a blue gate, the south wall windows, and the west wall is brick. Stairs lead to a gallery in the
/// north-west; crates stand in the south-east, a red tank in the north-east, and four pillars between them.
namespace Varnholt::Stratavox::Sample {

inline constexpr NBVector3d kHallSize{30, 18, 8};

/// Where the hall's corner lies in survey (world) coordinates. Its axes are the survey's.
inline constexpr NBVector3d kHallOrigin{500'000, 5'400'000, 250};

/// What a ray meets first.
struct Echo
{
    double range = 0;
    NBVector3d normal; ///< Of unit length, facing the ray.
    NBVector3T<unsigned char> color;
    float intensity = 0; ///< 0 to 1.
};

/// Follows a ray of unit length from a free spot inside the hall. The hall is closed, so there always is an echo.
Echo castRay(const NBVector3d& origin, const NBVector3d& direction);

} // namespace Varnholt::Stratavox::Sample
