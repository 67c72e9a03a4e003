#pragma once

#include <nbexport/foundation/geometry/SafeRange.h>

namespace Varnholt::Stratavox {

/// Takes a scan's own coordinates into the world: scale, then rotation, then translation.
struct ScanPose
{
    NBVector3d translation; ///< Where the scan's origin lies in the world, in metres.
    NBVector3d rotation;    ///< Degrees about X, then Y, then Z.
    NBVector3d scale{1.0, 1.0, 1.0};

    bool isInSafeRange() const { return inSafeRange(translation) && inSafeRange(rotation) && inSafeRange(scale); }
};

} // namespace Varnholt::Stratavox
