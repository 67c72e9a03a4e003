/*
 * Turns a clip record into the volume of points that the clip leaves. Each filter is cut down to
 * its limit box, the results are united, and the union is complemented unless the clip removes
 * what lies outside. The record stays in world coordinates, so a new offset rebuilds the volume
 * from it.
 */
#include <nbexport/engine/selection/PointClipNode.h>

#include <nbexport/engine/selection/ClipNodeWriter.h>
#include <nbexport/engine/selection/SelectionShapes.h>

namespace Varnholt::Stratavox {
namespace {

SelectionVolume shapeOf(const RectangleGeometryVolumeFilterNode& filter)
{
    return SelectionShapes::prisms(filter.volumes);
}

SelectionVolume shapeOf(const LassoGeometryVolumeFilterNode& filter)
{
    return SelectionShapes::prisms(filter.volumes);
}

SelectionVolume shapeOf(const PlaneGeometryVolumeFilterNode& filter)
{
    return SelectionShapes::nearPlane(filter.plane, filter.distance);
}

SelectionVolume shapeOf(const MultiPlaneFilterNode& filter)
{
    return SelectionShapes::insidePlanes(filter.planes);
}

SelectionVolume keptBy(const ClipNode& clip)
{
    std::vector<SelectionVolume> members;
    clip.forEachFilter([&](const auto& filter, const MultiPlaneFilterNode& limitBox) {
        members.push_back(SelectionVolume::intersectionOf({shapeOf(filter), shapeOf(limitBox)}));
    });
    // A clip whose filters were all passed over must not remove the whole project.
    if (members.empty() && clip.filterCount > 0)
        return SelectionVolume::everything();
    // With a filterCount of 0 the union is empty: nothing is kept if clipOutside is set, else
    // everything.
    const SelectionVolume inside = SelectionVolume::unionOf(members);
    return clip.clipOutside ? inside : inside.complement();
}

} // namespace

// The volume is built from m_node, which must therefore stay declared first; `node` has been moved
// from by then.
PointClipNode::PointClipNode(ClipNode node) : m_node(std::move(node)), m_keptVolume(keptBy(m_node)) {}

void PointClipNode::updateSelectionVolumeByOffset(const NBTransform& offset)
{
    // A point in the offset frame must go back to world coordinates before it is tested, hence the
    // inverse.
    m_keptVolume = keptBy(m_node).seenThrough(offset.getInverse());
}

void PointClipNode::onSave(CnbpClipNode* element) const
{
    writeClipNode(m_node, *element);
}

} // namespace Varnholt::Stratavox
