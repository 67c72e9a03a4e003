#pragma once

#include <nbexport/foundation/geometry/NBBox.h>

#include <cstdint>

namespace Varnholt::Stratavox::Export {

/// What the first pass over a source finds out for the later stages.
struct CloudExtent
{
    NBBox bounds;
    std::uint64_t pointCount = 0;
    /// The centre of the bounds. The octree works relative to it, where doubles are densest.
    NBVector3d origin;
};

} // namespace Varnholt::Stratavox::Export
