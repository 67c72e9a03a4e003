#pragma once

#include <nbexport/engine/selection/PointCloudSegmentsNode.h>

#include <functional>
#include <random>

namespace Varnholt::Stratavox::Testing {

/// Makes random records, each with a plain predicate that says the same without any of the engine's volumes.
class SceneGenerator
{
public:
    using Holds = std::function<bool(const NBVector3d& world, const std::wstring& scanId)>;

    /// The geometry lies within about ten metres of `centre`.
    SceneGenerator(unsigned seed, const NBVector3d& centre, std::vector<std::wstring> scanIds);

    /// The predicate holds for the points that stay visible.
    Holds segments(PointCloudSegmentsNode& node);

private:
    bool chance(double probability);
    double between(double low, double high);
    NBVector3d offset(double reach);
    NBVector3d position();

    Holds planes(std::vector<NBPlane>& list, int count);
    Holds prisms(std::vector<alTriangleSelectionVolume>& volumes, int count);
    Holds slab(NBPlane& plane, double& distance);
    Holds clips(ClipManagerNode& node);

    Holds shape(RectangleSelectionNode& node) { return prisms(node.volumes, 2); }
    Holds shape(LassoSelectionNode& node) { return prisms(node.volumes, 4); }
    Holds shape(PlaneSelectionNode& node) { return slab(node.plane, node.distance); }
    Holds shape(MultiPlaneSelectionNode& node) { return planes(node.planes, 3); }
    Holds shape(SphereSelectionNode& node);
    Holds shape(OctreeSelectionNode& node);
    Holds shape(MultiSelectionNode& node);

    template <typename Node>
    Holds selection(Node& node);
    template <typename Node>
    Holds leaf(OperationTreeNodeIntermNode& node);
    /// Empty for an absent node.
    Holds tree(OperationTreeNodeIntermNode& node, int depth);

    std::mt19937 m_random;
    NBVector3d m_centre;
    std::vector<std::wstring> m_scanIds;
};

} // namespace Varnholt::Stratavox::Testing
