#include <nbexport/engine/scan/ContainerGrid.h>

#include <algorithm>
#include <cmath>

namespace Varnholt::Stratavox {

ContainerGrid ContainerGrid::covering(const NBBox& bounds)
{
    constexpr double kFinestStep = 0x1p-40;
    // One step is spent on rounding the origin down, one on rounding a point up.
    constexpr double kUsableSteps = VoxelLeafNode::kMaxStep - 2;

    const double extent = bounds.getLongestSide();

    ContainerGrid grid{.origin = bounds.getMin(), .step = kFinestStep};
    while (grid.step * kUsableSteps < extent)
        grid.step *= 2;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double remainder = std::fmod(grid.origin[axis], grid.step);
        grid.origin[axis] -= remainder;
        if (remainder < 0)
            grid.origin[axis] -= grid.step;
    }
    return grid;
}

} // namespace Varnholt::Stratavox
