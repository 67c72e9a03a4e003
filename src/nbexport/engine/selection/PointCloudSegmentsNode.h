#pragma once

#include <nbexport/engine/selection/ClipManagerNode.h>
#include <nbexport/engine/selection/SelectionNode.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The plain records of a project's regions, deletions, clips and classifications. They copy like values: what they
// share is immutable.

namespace Varnholt::Stratavox {

enum class TreeOperation
{
    None = -1,
    Union = 0,
    Intersection = 1,
    Difference = 2
};

/// An inner node has an operation and children, a leaf a selection; a node with neither is absent.
struct OperationTreeNodeIntermNode
{
    TreeOperation operation = TreeOperation::None;
    std::shared_ptr<const SelectionNode> selection;
    std::shared_ptr<const OperationTreeNodeIntermNode> left;
    std::shared_ptr<const OperationTreeNodeIntermNode> right;
};

/// The root of an operation tree.
using OperationTreeIntermNode = OperationTreeNodeIntermNode;

struct LayerNode
{
    NBVector3f colour;
    NBBox bounds;
    std::wstring name;
    int index = 0;
    bool visible = true;
    std::wstring id;
    bool locked = false;
    bool removed = false;
    OperationTreeIntermNode operationTree;
};

struct ClassificationNode
{
    std::uint16_t id = 0;
    std::wstring name;
    bool visible = true;
    bool locked = false;
    bool hasColour = false;
    NBVector3f colour;
};

struct PointCloudSegmentsNode
{
    std::optional<OperationTreeIntermNode> deleteRegions;
    std::optional<ClipManagerNode> clipManager;
    std::optional<LayerNode> defaultLayer; ///< The unassigned region.
    std::vector<LayerNode> layers;
    std::vector<ClassificationNode> classifications;
};

} // namespace Varnholt::Stratavox
