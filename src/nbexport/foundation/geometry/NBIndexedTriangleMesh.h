#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Varnholt::Stratavox {

/// A surface of triangles that share their corners.
struct NBIndexedTriangleMesh
{
    /// Three indices into `positions`.
    using Triangle = std::array<std::uint64_t, 3>;

    std::vector<NBVector3d> positions;
    std::vector<NBVector3d> normals; ///< One for each position.
    std::vector<Triangle> triangles;
};

} // namespace Varnholt::Stratavox
