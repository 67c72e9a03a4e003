/*
 * Turns the clip elements of a project into plain nodes, and gives up with an exception where a
 * clip could not be evaluated. The manager checks each clip's filters for geometry before the clip
 * is read; the clip then sorts its filters by kind into four lists. Limit boxes come last, because
 * they are looked up by the order numbers of the filters already in those lists.
 */
#include <nbexport/project/readers/ClipReader.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/project/readers/SelectionGeometryReader.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/SegmentElements.h>

namespace Varnholt::Stratavox::Project {
namespace {

// The reference points into the vector and holds only until the next filter of that kind is added,
// so callers fill it at once.
template <typename Filter>
Filter& addFilter(std::vector<Filter>& filters, const CnbpGeometryVolumeType* type, int order)
{
    Filter& filter = filters.emplace_back();
    filter.type = valueOf(type);
    filter.order = order;
    return filter;
}

MultiPlaneFilterNode readLimitBox(const CnbpLimitBoxList* list, int order)
{
    MultiPlaneFilterNode box;
    if (list == nullptr || list->getMultiPlaneFilterCount() == 0)
        return box;

    // The filter's order number is the index into the list, so box and filter are matched by
    // number and not by kind.
    const CnbpMultiPlaneFilter* element = list->getMultiPlaneFilterAt(static_cast<std::uint32_t>(order));
    if (element == nullptr)
        throw UnusableSelection("the limit box of a clip's filter is missing");
    box.type = valueOf(element->getGeometryVolumeType());
    if (element->getPlaneList() != nullptr)
        readPlaneList(element->getPlaneList(), box.planes);
    return box;
}

// Keeps each list of boxes parallel to its list of filters. With rectangles of order 0 and 2 and a
// lasso of order 1, the rectangles get boxes 0 and 2 and the lasso gets box 1. Without a list,
// default boxes are still added, so the indexes match.
void readLimitBoxes(const CnbpLimitBoxList* list, ClipNode& clip)
{
    const auto read = [&](const auto& filters, std::vector<MultiPlaneFilterNode>& boxes) {
        for (const GeometryVolumeFilterNode& filter : filters)
            boxes.push_back(readLimitBox(list, filter.order));
    };
    read(clip.rectangles, clip.rectangleLimitBoxes);
    read(clip.lassos, clip.lassoLimitBoxes);
    read(clip.planes, clip.planeLimitBoxes);
    read(clip.multiPlanes, clip.multiPlaneLimitBoxes);
}

void requireGeometry(const CnbpAllGeometryVolumeFilters* filters)
{
    if (filters == nullptr)
        return;
    for (const CnbpGeometryVolumeFilter* filter : filters->eachGeometryVolumeFilter()) {
        // An octree counts as geometry here, although readGeometryVolumeFilter later passes it
        // over.
        if (!filter->getRectangleSelection() && !filter->getLassoSelection() && !filter->getPlaneSelection() &&
            !filter->getMultiPlaneSelection() && !filter->getOctreeSelection())
            throw UnusableSelection("a filter of a clip has no geometry");
    }
}

} // namespace

void readClipManager(const CnbpMultiSpatialFilter* element, ClipManagerNode& manager)
{
    if (element == nullptr)
        return;
    manager.operationFlag = valueOf(element->getOperationFlag());
    if (const CnbpAllSpatialFilters* clips = element->getAllSpatialFilters()) {
        for (const CnbpClipNode* clip : clips->eachClipNode()) {
            requireGeometry(clip->getAllGeometryVolumeFilters());
            readClipNode(clip, manager.clips);
        }
    }
}

void readClipNode(const CnbpClipNode* element, std::vector<ClipNode>& clips)
{
    const CnbpAllGeometryVolumeFilters* filters = element != nullptr ? element->getAllGeometryVolumeFilters() : nullptr;
    if (filters == nullptr)
        return;

    // Filled locally and appended at the end, so an exception on the way leaves `clips` as it was.
    ClipNode clip;
    clip.clipOutside = required(element->getClipOutSide(), "ClipOutSide").getValue() != 0;
    if (const CnbpTreeList* trees = element->getTreeList()) {
        for (const CnbpTree* tree : trees->eachTree())
            clip.treeIds.push_back(valueOf(tree->getFileId()));
    }
    // The element's count, not the sum of the lists, which lack a filter that was passed over.
    clip.filterCount = filters->getGeometryVolumeFilterCount();
    for (const CnbpGeometryVolumeFilter* filter : filters->eachGeometryVolumeFilter())
        readGeometryVolumeFilter(filter, clip);
    readLimitBoxes(element->getLimitBoxList(), clip);
    clips.push_back(std::move(clip));
}

void readGeometryVolumeFilter(const CnbpGeometryVolumeFilter* element, ClipNode& clip)
{
    if (element == nullptr)
        return;
    const int order = element->getGeometryVolumeFilterOrder();
    if (const CnbpRectangleSelection* rectangle = element->getRectangleSelection()) {
        // The right side is evaluated first, so a volume that throws leaves no empty filter
        // behind.
        addFilter(clip.rectangles, rectangle->getGeometryVolumeType(), order).volumes =
            readRectangleVolumes(rectangle->getVolumeInfo());
    } else if (const CnbpLassoSelection* lasso = element->getLassoSelection()) {
        addFilter(clip.lassos, lasso->getGeometryVolumeType(), order).volumes =
            readLassoVolumes(lasso->getVolumeInfo());
    } else if (const CnbpPlaneSelection* plane = element->getPlaneSelection()) {
        PlaneGeometryVolumeFilterNode& filter = addFilter(clip.planes, plane->getGeometryVolumeType(), order);
        readPlaneInfo(plane->getPlaneInfo(), filter.plane, filter.distance);
    } else if (const CnbpMultiPlaneSelection* multiPlane = element->getMultiPlaneSelection()) {
        addFilter(clip.multiPlanes, multiPlane->getGeometryVolumeType(), order).planes =
            readBoundingPlanes(multiPlane->getPlaneList());
    } else {
        NBLog::getLogFile()->addMessage("Skipping a filter of a clip: it is no rectangle, lasso, plane or multi-plane",
                                        false);
    }
}

} // namespace Varnholt::Stratavox::Project
