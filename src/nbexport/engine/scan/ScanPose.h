#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

namespace Varnholt::Stratavox {

/// Takes a scan's own coordinates into the world: scale, then rotation, then translation.
struct ScanPose
{
    NBVector3d translation; ///< Where the scan's origin lies in the world, in metres.
    NBVector3d rotation;    ///< Degrees about X, then Y, then Z.
    NBVector3d scale{1.0, 1.0, 1.0};

    bool isFinite() const { return translation.isFinite() && rotation.isFinite() && scale.isFinite(); }
};

} // namespace Varnholt::Stratavox
