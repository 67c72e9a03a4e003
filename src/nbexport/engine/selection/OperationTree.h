#pragma once

#include <nbexport/engine/selection/PointCloudSegmentsNode.h>
#include <nbexport/engine/selection/SelectionVolume.h>

namespace Varnholt::Stratavox {

/// Selections combined by union, intersection and difference: the points of a layer, or the deleted points.
/// An absent child is passed over, so that its sibling stands for their parent; an empty tree holds nothing.
class OperationTree
{
public:
    OperationTree() = default;
    explicit OperationTree(const OperationTreeIntermNode& root);

    /// In world coordinates.
    [[nodiscard]] const SelectionVolume& getVolume() const { return m_volume; }

private:
    SelectionVolume m_volume;
};

} // namespace Varnholt::Stratavox
