/*
 * Turns the navigator folders read from a project file into the tree the host shows. The saved
 * switches and titles are copied for folders and leaves alike, while leaves are also looked up in
 * the engine for colour, lock, selection and scan data. The engine must therefore hold its regions
 * and scans before the tree is built, and later engine changes do not reach it.
 */
#include <nbexport/project/NavigatorTree.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/selection/PointRegionManager.h>

namespace Varnholt::Stratavox::Project {
namespace {

// Scales without clamping or rounding: 0.5 becomes 127.5, and 1.2 becomes 306.
NBVector4f toByteRange(float red, float green, float blue, float alpha)
{
    constexpr float kFull = 255;
    return {red * kFull, green * kFull, blue * kFull, alpha * kFull};
}

void completeLeaf(RegionTreeItem& item, const RegionTreeRecord& record, const PointRegionManager& regions)
{
    // Stored before the lookup, so a region without a layer still keeps the file's index.
    item.index = record.index;
    const alLayer* layer = regions.getLayerAt(record.index);
    if (layer == nullptr)
        return;
    const NBVector3f& color = layer->getLayerColor();
    item.color = toByteRange(color.x, color.y, color.z, 1);
    item.locked = layer->isLayerLocked();
    item.selected = layer->getLayerSelected();
}

void completeLeaf(ScanTreeItem& item, const ScanTreeRecord& record, const PointCloudProject& project)
{
    const VoxelTreeRunTime* scan = project.getScanById(record.id);
    item.found = scan != nullptr;
    if (scan == nullptr)
        return;
    const NBVector4f& color = scan->getNodeColor();
    item.color = toByteRange(color.x, color.y, color.z, color.w);
    item.fileName = scan->getFileName();
    item.pointCount = scan->getTotalAmountOfPoints();
    item.engineFlag = scan->isSelected();
}

// The record type picks the `completeLeaf` overload. Children are filled in file order, whether or
// not the item is a leaf.
template <typename Item, typename Record, typename Engine>
void fill(Item& item, const Record& record, const Engine& engine)
{
    item.isLeaf = record.isLeaf;
    item.id = record.id;
    item.title = record.title;
    item.visible = record.visible;
    item.isolateVisible = record.isolateVisible;
    if (record.isLeaf)
        completeLeaf(item, record, engine);
    for (const Record& child : record.children)
        fill(item.children.emplace_back(), child, engine);
}

} // namespace

// `regions` may be null only if the record names no region, and `project` only if it names no
// scan.
void buildNavigatorTree(NavigatorTree& tree, const NavigatorRecord& record, const PointRegionManager* regions,
                        const PointCloudProject* project)
{
    tree.states.children = record.states;

    auto& [defaultRegion, regionRoot] = tree.regions;
    // Stands only when the file has no default region, since `fill` overwrites it.
    defaultRegion.isolateVisible = true;
    if (record.defaultRegion)
        fill(defaultRegion, *record.defaultRegion, *regions);
    regionRoot.isolateVisible = record.regionsIsolated;
    for (const RegionTreeRecord& region : record.regions)
        fill(regionRoot.children.emplace_back(), region, *regions);

    tree.scans.isolateVisible = record.scansIsolated;
    for (const ScanTreeRecord& scan : record.scans)
        fill(tree.scans.children.emplace_back(), scan, *project);
}

} // namespace Varnholt::Stratavox::Project
