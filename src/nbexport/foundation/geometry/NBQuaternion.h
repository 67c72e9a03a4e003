#pragma once

namespace Varnholt::Stratavox {

/// A rotation as a unit quaternion; by default none. `NBRotationMatrix` converts to and from it.
struct NBQuaternion
{
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    bool operator==(const NBQuaternion&) const = default;
};

} // namespace Varnholt::Stratavox
