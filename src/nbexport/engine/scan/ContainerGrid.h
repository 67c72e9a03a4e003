#pragma once

#include <nbexport/engine/scan/VoxelLeafNode.h>
#include <nbexport/foundation/geometry/NBBox.h>

namespace Varnholt::Stratavox {

/// The grid that a container's points lie on, in scan coordinates. The smaller the container, the finer its grid.
struct ContainerGrid
{
    /// The widest container, in metres. Its grid step is 2^-15 m, so a point moves by less than 0.03 mm.
    static constexpr double kMaxExtent = 255.0;

    NBVector3d origin;
    double step = 1.0; ///< A power of two, and the origin a multiple of it: decoding rounds nothing.

    /// The finest grid that covers `bounds`, which must be no wider than `kMaxExtent`.
    static ContainerGrid covering(const NBBox& bounds);

    /// The grid point nearest to a position inside the covered bounds.
    VoxelLeafNode::Steps toSteps(const NBVector3d& position) const
    {
        const NBVector3d steps = (position - origin) * (1.0 / step) + NBVector3d(0.5, 0.5, 0.5);
        return {static_cast<std::uint32_t>(steps.x), static_cast<std::uint32_t>(steps.y),
                static_cast<std::uint32_t>(steps.z)};
    }

    NBVector3d toPosition(const VoxelLeafNode::Steps& steps) const
    {
        return {origin.x + steps[0] * step, origin.y + steps[1] * step, origin.z + steps[2] * step};
    }
};

} // namespace Varnholt::Stratavox
