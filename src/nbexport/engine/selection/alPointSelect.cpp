/*
 * Builds the volume of one selection record by intersecting its scan list, its shape, and its
 * limits and clips, each expressed in world coordinates first.
 */
#include <nbexport/engine/selection/alPointSelect.h>

#include <nbexport/engine/selection/EngineMultiSpatialFilter.h>
#include <nbexport/engine/selection/SelectionShapes.h>

#include <atomic>

namespace Varnholt::Stratavox {
namespace {

// Atomic, so that selections may be made on several threads at once.
std::atomic<int> createdSelections{0};

SelectionVolume listedScans(const std::vector<SimpleTreeNode>& trees)
{
    // An empty list means no restriction. A list whose entries are all invisible is different: it
    // goes on to `scans` without ids.
    if (trees.empty())
        return SelectionVolume::everything();
    std::vector<std::wstring> ids;
    for (const SimpleTreeNode& tree : trees) {
        if (tree.visible)
            ids.push_back(tree.fileId);
    }
    return SelectionShapes::scans(std::move(ids));
}

SelectionVolume limitsAndClips(const SelectionNode& node)
{
    const SelectionVolume limits =
        node.limitBoxEnabled ? SelectionShapes::insidePlanes(node.limitBoxPlanes) : SelectionVolume::everything();
    // Limits and clips share one frame, the one that `globalTransform` leads to, so they are
    // intersected before the change of frame.
    return SelectionVolume::intersectionOf({limits, EngineMultiSpatialFilter(node.clipManager).getKeptVolume()})
        .seenThrough(node.globalTransform);
}

} // namespace

SelectionVolume alPointSelect::createSelection(const SelectionNode& node)
{
    ++createdSelections;
    const SelectionVolume shape = node.getShape().seenThrough(node.getShapeTransform());
    // Only the shape is inverted; limits, scans and clips narrow an inverted selection just as
    // they do a plain one.
    return SelectionVolume::intersectionOf(
        {listedScans(node.trees), node.inverted ? shape.complement() : shape, limitsAndClips(node)});
}

int alPointSelect::GetNumCreatedSelection()
{
    return createdSelections;
}

} // namespace Varnholt::Stratavox
