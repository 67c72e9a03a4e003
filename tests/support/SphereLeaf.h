#pragma once

#include <nbexport/engine/selection/PointCloudSegmentsNode.h>

namespace Varnholt::Stratavox::Testing {

/// The operation tree, for a layer or the deletions, that holds one ball.
inline OperationTreeIntermNode sphereLeaf(const NBVector3d& centre, double radius)
{
    const auto sphere = std::make_shared<SphereSelectionNode>();
    sphere->spheres = {{centre, radius}};
    return {TreeOperation::None, sphere, nullptr, nullptr};
}

} // namespace Varnholt::Stratavox::Testing
