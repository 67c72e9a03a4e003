/*
 * Turns the parsed segment list of a point cloud into plain nodes: regions with their operation
 * trees, deletions, clips and classifications. load hands the element to readSegments, which calls
 * a reader for each child that is present and skips the others. A selection that cannot be
 * evaluated is reported from below by throwing UnusableSelection, which load turns into a problem
 * text and a failure code.
 */
#include <nbexport/project/readers/ProjectSegments.h>

#include <nbexport/project/readers/ClipReader.h>
#include <nbexport/project/readers/SelectionReader.h>
#include <nbexport/projectfile/elements/SegmentElements.h>

namespace Varnholt::Stratavox::Project {
namespace {

using TreeNode = OperationTreeNodeIntermNode;

// The operation is cast from a number in the document, so it may match no enumerator. The range
// test relies on Union having the lowest value and Difference the highest.
bool isKnown(TreeOperation operation)
{
    return operation >= TreeOperation::Union && operation <= TreeOperation::Difference;
}

/// For a "RootNode", a "LeftChildNode" or a "RightChildNode". The parser bounds how deep they nest.
template <typename Element>
void readOperationTreeNode(const Element* element, TreeNode& node)
{
    // A missing node leaves the caller's node at its defaults, which is how an absent child is
    // represented.
    if (element == nullptr)
        return;
    // A leaf carries a selection and no children, so its operation flag is not looked at.
    if (element->getLeafNode() == 1) {
        node.selection = readLeafSelection(required(element->getImpFilter(), "ImpFilter"));
        return;
    }

    node.operation = static_cast<TreeOperation>(element->getOperationFlag());
    // An unknown operation matters only where two children have to be combined. With one child or
    // none the value is kept as read and nothing is thrown.
    if (!isKnown(node.operation) && element->getLeftChildNode() != nullptr && element->getRightChildNode() != nullptr)
        throw UnusableSelection("selections are combined by an unknown operation");
    auto left = std::make_shared<TreeNode>();
    auto right = std::make_shared<TreeNode>();
    // Both child nodes exist before the recursion, so an inner node ends up with both pointers set
    // even when one child is absent from the document.
    readOperationTreeNode(element->getLeftChildNode(), *left);
    readOperationTreeNode(element->getRightChildNode(), *right);
    node.left = std::move(left);
    node.right = std::move(right);
}

NBVector3f colourOf(const CnbpColor* element)
{
    return element != nullptr ? NBVector3f(NBVector3d(element->getR(), element->getG(), element->getB()))
                              : NBVector3f();
}

LayerNode readLayerNode(const CnbpLayer& element)
{
    LayerNode layer;
    layer.colour = colourOf(element.getColor());
    layer.bounds = boundsOf(element.getSelectionBounds());
    layer.name = element.getName();
    layer.index = element.getIndex();
    layer.visible = element.getVisible() != 0;
    layer.id = element.getId();
    layer.locked = element.getLocked() != 0;
    layer.removed = element.getRemoved() != 0;
    if (const CnbpOperationTree* tree = element.getOperationTree())
        readOperationTreeNode(tree->getRootNode(), layer.operationTree);
    return layer;
}

void readRegions(const CnbpRegionManager& element, PointCloudSegmentsNode& segments)
{
    // The default layer is kept apart from the list of layers, and needs both its wrapper and the
    // layer inside it to be present.
    if (const CnbpDefaultLayer* unassigned = element.getDefaultLayer(); unassigned && unassigned->getLayer())
        segments.defaultLayer = readLayerNode(*unassigned->getLayer());
    if (const CnbpRegionArray* layers = element.getRegionArray()) {
        for (const CnbpLayer* layer : layers->eachLayer())
            segments.layers.push_back(readLayerNode(*layer));
    }
}

OperationTreeIntermNode readDeletions(const CnbpDeleteRegionManager& element)
{
    OperationTreeIntermNode root;
    if (const CnbpDeleteRegion* region = element.getDeleteRegion())
        readOperationTreeNode(region->getRootNode(), root);
    return root;
}

ClassificationNode readClassification(const CnbpClassification& element)
{
    // colourOf gives a default vector for an absent colour, so hasColour is what tells such a
    // class from one whose stored colour has the same value.
    return {.id = static_cast<std::uint16_t>(element.getId()),
            .name = element.getName(),
            .visible = element.getVisible() != 0,
            .locked = element.getLocked() != 0,
            .hasColour = element.getColor() != nullptr,
            .colour = colourOf(element.getColor())};
}

PointCloudSegmentsNode readSegments(const CnbpPointCloudSegmentList& element)
{
    PointCloudSegmentsNode segments;
    if (const CnbpRegionManager* regions = element.getRegionManager())
        readRegions(*regions, segments);
    if (const CnbpDeleteRegionManager* deletions = element.getDeleteRegionManager())
        segments.deleteRegions = readDeletions(*deletions);
    // emplace engages the optional before the clips are read, so a manager without clips still
    // differs from no manager at all.
    if (const CnbpClipManager* clips = element.getClipManager())
        readClipManager(clips->getMultiSpatialFilter(), segments.clipManager.emplace());
    if (const CnbpClassificationManager* classes = element.getClassificationManager()) {
        for (const CnbpClassification* classification : classes->eachClassification())
            segments.classifications.push_back(readClassification(*classification));
    }
    return segments;
}

} // namespace

NBCode ProjectSegments::load(const CnbpPointCloudSegmentList* element)
{
    // The text of an earlier call must not outlive it: a null element fails with an empty problem.
    m_problem.clear();
    if (element == nullptr)
        return NBCode::Failure;
    try {
        // The segments are built completely before the assignment, so a throw half way leaves
        // m_segments as it was.
        m_segments = readSegments(*element);
        return NBCode::Success;
    } catch (const UnusableSelection& problem) {
        m_problem = std::string("a selection or clip cannot be evaluated: ") + problem.what();
        return NBCode::Failure;
    }
}

} // namespace Varnholt::Stratavox::Project
