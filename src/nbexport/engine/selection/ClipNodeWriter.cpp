/*
 * Turns a clip into the elements of a project file. writeClipNode adds the filters with their
 * limit boxes, then the scan ids and the side to remove. writeFilters brings the filters of all
 * kinds into one sequence and lets two lists grow in step, one of filters and one of limit boxes.
 * The overload of writeFilter that fits a filter's type writes its geometry through writePlanes,
 * writeVolumes or plain setters.
 */
#include <nbexport/engine/selection/ClipNodeWriter.h>

#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/SegmentElements.h>

#include <algorithm>
#include <functional>
#include <map>

namespace Varnholt::Stratavox {
namespace {

template <typename List>
void writePlanes(const std::vector<NBPlane>& planes, List& list)
{
    for (const NBPlane& plane : planes) {
        CnbpPlane* element = list.addPlane();
        // The new element is already counted here, so the first plane gets 1 - 1 = 0.
        element->setIndex(list.getPlaneCount() - 1);
        setVector(element, plane.getNormal());
        element->setD(plane.getDistance());
    }
}

void writeVolumes(const std::vector<alTriangleSelectionVolume>& volumes, CnbpVolumeInfo& info)
{
    info.setNumVolumes(static_cast<int>(volumes.size()));
    CnbpVolumeLists& list = *info.addVolumeLists();
    for (const alTriangleSelectionVolume& volume : volumes) {
        CnbpVolume& element = *list.addVolume();
        element.setIndex(list.getVolumeCount() - 1);
        writePlanes(volume.planes, *element.addPlanes());
        // A prism with parallel sides has no corners.
        if (std::all_of(volume.corners.begin(), volume.corners.end(), std::mem_fn(&NBVector3d::isFinite))) {
            CnbpPoints& points = *element.addPoints();
            for (const NBVector3d& corner : volume.corners)
                setVector(points.addPosition(), corner);
        }
    }
}

// Hands the element back so that a caller can add the type and go on to the next child in one
// expression.
template <typename Element>
Element& withType(Element* element, const GeometryVolumeFilterNode& filter)
{
    element->addGeometryVolumeType()->setValue(filter.type);
    return *element;
}

void writeFilter(const RectangleGeometryVolumeFilterNode& filter, CnbpGeometryVolumeFilter& element)
{
    writeVolumes(filter.volumes, *withType(element.addRectangleSelection(), filter).addVolumeInfo());
}

void writeFilter(const LassoGeometryVolumeFilterNode& filter, CnbpGeometryVolumeFilter& element)
{
    writeVolumes(filter.volumes, *withType(element.addLassoSelection(), filter).addVolumeInfo());
}

void writeFilter(const PlaneGeometryVolumeFilterNode& filter, CnbpGeometryVolumeFilter& element)
{
    CnbpPlaneInfo& info = *withType(element.addPlaneSelection(), filter).addPlaneInfo();
    info.setDistance(filter.distance);
    info.setPlaneX(filter.plane.getNormal().x);
    info.setPlaneY(filter.plane.getNormal().y);
    info.setPlaneZ(filter.plane.getNormal().z);
    info.setPlaneDistance(filter.plane.getDistance());
}

void writeFilter(const MultiPlaneFilterNode& filter, CnbpGeometryVolumeFilter& element)
{
    writePlanes(filter.planes, *withType(element.addMultiPlaneSelection(), filter).addPlaneList());
}

void writeFilters(const ClipNode& clip, CnbpAllGeometryVolumeFilters& filters, CnbpLimitBoxList& limitBoxes)
{
    // Sorts by the filters' own order and keeps equal ones as visited. A rectangle of order 5, a
    // lasso of order 2 and a plane of order 5 are written as lasso, rectangle, plane and numbered
    // 0, 1, 2.
    std::multimap<int, std::function<void()>> writersByOrder;
    clip.forEachFilter([&](const auto& filter, const MultiPlaneFilterNode& limitBox) {
        writersByOrder.emplace(filter.order, [&, limitBox] {
            CnbpGeometryVolumeFilter& element = *filters.addGeometryVolumeFilter();
            // Read this count before the limit box is added below: it is then the index which that
            // box will get.
            element.setGeometryVolumeFilterOrder(limitBoxes.getMultiPlaneFilterCount());
            writeFilter(filter, element);
            writePlanes(limitBox.planes, *withType(limitBoxes.addMultiPlaneFilter(), limitBox).addPlaneList());
        });
    });
    for (const auto& [order, write] : writersByOrder)
        write();
}

} // namespace

void writeClipNode(const ClipNode& clip, CnbpClipNode& element)
{
    CnbpAllGeometryVolumeFilters& filters = *element.addAllGeometryVolumeFilters();
    writeFilters(clip, filters, *element.addLimitBoxList());

    CnbpTreeList& trees = *element.addTreeList();
    for (const std::wstring& id : clip.treeIds) {
        CnbpTree& tree = *trees.addTree();
        tree.setIndex(trees.getTreeCount() - 1);
        tree.addFileId()->setValue(id);
    }
    element.addClipOutSide()->setValue(clip.clipOutside ? 1 : 0);
}

} // namespace Varnholt::Stratavox
