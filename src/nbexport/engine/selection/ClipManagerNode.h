#pragma once

#include <nbexport/foundation/geometry/NBPlane.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <array>
#include <string>
#include <vector>

// The plain records of clips, as a project file describes them: geometry in world coordinates.

namespace Varnholt::Stratavox {

/// A prism over a triangle. The planes decide what is inside; the corners only describe it.
struct alTriangleSelectionVolume
{
    static constexpr std::size_t kPlaneCount = 5;
    static constexpr std::size_t kCornerCount = 6;

    std::vector<NBPlane> planes;                  ///< The two caps, then the three sides.
    std::array<NBVector3d, kCornerCount> corners; ///< Three on the first cap, three on the second.
};

struct GeometryVolumeFilterNode
{
    int type = 0;
    int order = 0; ///< The place of the filter's limit box in the file's list.
};

struct RectangleGeometryVolumeFilterNode : GeometryVolumeFilterNode
{
    std::vector<alTriangleSelectionVolume> volumes; ///< Two.
};

struct LassoGeometryVolumeFilterNode : GeometryVolumeFilterNode
{
    std::vector<alTriangleSelectionVolume> volumes;
};

struct PlaneGeometryVolumeFilterNode : GeometryVolumeFilterNode
{
    NBPlane plane;
    double distance = 0.0;
};

/// A filter, or the limit box of one. A limit box without planes limits nothing.
struct MultiPlaneFilterNode : GeometryVolumeFilterNode
{
    std::vector<NBPlane> planes;
};

/// One clip: the union of its filters, each within the limit box at the same place of the list beside it.
struct ClipNode
{
    std::vector<std::wstring> treeIds; ///< The scans present when the clip was drawn; it cuts later ones too.
    int filterCount = 0;
    std::vector<RectangleGeometryVolumeFilterNode> rectangles;
    std::vector<MultiPlaneFilterNode> rectangleLimitBoxes;
    std::vector<LassoGeometryVolumeFilterNode> lassos;
    std::vector<MultiPlaneFilterNode> lassoLimitBoxes;
    std::vector<PlaneGeometryVolumeFilterNode> planes;
    std::vector<MultiPlaneFilterNode> planeLimitBoxes;
    std::vector<MultiPlaneFilterNode> multiPlanes;
    std::vector<MultiPlaneFilterNode> multiPlaneLimitBoxes;
    bool clipOutside = false; ///< Removes what lies outside the union; otherwise what lies inside.

    /// Calls `visit(filter, limitBox)` for the filters of all four kinds.
    template <typename Visit>
    void forEachFilter(Visit visit) const
    {
        const MultiPlaneFilterNode noLimit;
        const auto visitAll = [&](const auto& filters, const std::vector<MultiPlaneFilterNode>& limitBoxes) {
            for (std::size_t i = 0; i < filters.size(); ++i)
                visit(filters[i], i < limitBoxes.size() ? limitBoxes[i] : noLimit);
        };
        visitAll(rectangles, rectangleLimitBoxes);
        visitAll(lassos, lassoLimitBoxes);
        visitAll(planes, planeLimitBoxes);
        visitAll(multiPlanes, multiPlaneLimitBoxes);
    }
};

struct ClipManagerNode
{
    std::vector<ClipNode> clips;
    int operationFlag = 0; ///< Kept for saving: all clips apply, whatever it says.
};

} // namespace Varnholt::Stratavox
