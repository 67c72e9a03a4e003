#pragma once

#include <nbexport/engine/selection/ClipManagerNode.h>
#include <nbexport/engine/selection/SelectionVolume.h>
#include <nbexport/foundation/geometry/NBBox.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <memory>
#include <string>
#include <vector>

// The plain records of the seven kinds of selection. alPointSelect turns one into a volume.

namespace Varnholt::Stratavox {

class NBOctreeStructureVec;

/// A scan as it was when a selection was drawn.
struct SimpleTreeNode
{
    std::wstring fileId;
    bool visible = true;
    NBVector3d position;
    NBVector3d rotation;
    NBVector3d scale{1.0, 1.0, 1.0};
};

struct SelectionNode
{
    static constexpr std::size_t kLimitBoxPlaneCount = 6;

    SelectionNode() = default;
    SelectionNode(const SelectionNode&) = default;
    SelectionNode(SelectionNode&&) = default;
    SelectionNode& operator=(const SelectionNode&) = default;
    SelectionNode& operator=(SelectionNode&&) = default;
    virtual ~SelectionNode() = default;

    /// What the kind's own fields hold, before inversion and narrowing.
    [[nodiscard]] virtual SelectionVolume getShape() const = 0;

    /// From world coordinates to those of `getShape`.
    [[nodiscard]] virtual NBTransform getShapeTransform() const { return globalTransform; }

    int selectionType = 0;
    NBBox bounds;
    int layerIndex = 0;
    int selectionSource = 0;
    int selectionId = 0;
    int creationNumber = 0;
    std::vector<NBPlane> limitBoxPlanes;
    std::vector<SimpleTreeNode> trees; ///< When not empty, only the scans it lists as visible are selected.
    bool inverted = false;
    bool limitBoxEnabled = false;
    NBTransform globalTransform; ///< From world coordinates to those of the selection's geometry, planes and clips.
    bool coordinateSystemChanged = false;
    std::wstring coordinateSystem;
    ClipManagerNode clipManager; ///< What these clips remove is not selected.
    int order = 0;
};

struct RectangleSelectionNode final : SelectionNode
{
    static constexpr std::size_t kVolumeCount = 2;

    [[nodiscard]] SelectionVolume getShape() const override;
    std::vector<alTriangleSelectionVolume> volumes;
};

struct LassoSelectionNode final : SelectionNode
{
    [[nodiscard]] SelectionVolume getShape() const override;
    std::vector<alTriangleSelectionVolume> volumes;
};

struct PlaneSelectionNode final : SelectionNode
{
    [[nodiscard]] SelectionVolume getShape() const override;
    NBPlane plane;
    double distance = 0.0;
};

struct MultiPlaneSelectionNode final : SelectionNode
{
    [[nodiscard]] SelectionVolume getShape() const override;
    std::vector<NBPlane> planes;
};

struct SphereSelectionNode final : SelectionNode
{
    struct Sphere
    {
        NBVector3d centre;
        double radius = 0.0;
    };

    [[nodiscard]] SelectionVolume getShape() const override;
    std::vector<Sphere> spheres;
};

struct OctreeSelectionNode final : SelectionNode
{
    [[nodiscard]] SelectionVolume getShape() const override;
    std::shared_ptr<const NBOctreeStructureVec> structure;
};

/// The union of its members. Each is a whole selection, with a transform of its own from world coordinates.
struct MultiSelectionNode final : SelectionNode
{
    [[nodiscard]] SelectionVolume getShape() const override;
    [[nodiscard]] NBTransform getShapeTransform() const override { return NBTransform::identity(); }
    int count = 0;
    std::vector<RectangleSelectionNode> rectangles;
    std::vector<LassoSelectionNode> lassos;
    std::vector<PlaneSelectionNode> planes;
    std::vector<MultiPlaneSelectionNode> multiPlanes;
    std::vector<OctreeSelectionNode> octrees;
    std::vector<SphereSelectionNode> spheres;
    std::vector<MultiSelectionNode> multiSelections;
};

} // namespace Varnholt::Stratavox
