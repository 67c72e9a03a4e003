/*
 * Turns the selection elements of a project file into selection nodes. A leaf is matched to its
 * kind and passed to the fill function for that kind; each fill function reads the shared
 * properties and the order first, then its own geometry. A multi-selection runs the same fill
 * functions on its members, itself included for nested ones, so the recursion goes as deep as the
 * file nests. An exception at any depth abandons the whole read, and a node that was being filled
 * in place is then only partly set.
 */
#include <nbexport/project/readers/SelectionReader.h>

#include <nbexport/engine/selection/alPointSelect.h>
#include <nbexport/project/readers/ClipReader.h>
#include <nbexport/project/readers/SelectionGeometryReader.h>
#include <nbexport/projectfile/elements/SelectionElements.h>

#include <cmath>

namespace Varnholt::Stratavox::Project {
namespace {

NBTransform readGlobalTransform(const CnbpGlobalTransform* element)
{
    // No element means the default transform, which is not put through the check below.
    if (element == nullptr)
        return {};
    const NBTransform transform = matrixOf(*element);
    // One `isnormal` test turns away a determinant that is zero, subnormal, infinite or NaN. A
    // mirroring transform with determinant -1 still passes.
    if (!std::isnormal(transform.getRotation().determinant()) || !transform.getTranslation().isFinite())
        throw UnusableSelection("the transform of a selection is singular or not finite");
    return transform;
}

std::vector<NBPlane> readLimitBoxPlanes(const CnbpLimitBoxPlanes* element, bool enabled)
{
    std::vector<NBPlane> planes;
    if (element != nullptr) {
        // Planes that are switched off decide nothing, so they may hold any numbers.
        for (const CnbpPlane* plane : element->eachPlane())
            planes.push_back(enabled ? readPlane(*plane) : NBPlane(vectorOf(plane), plane->getD()));
    }
    // Only an enabled box needs its planes: five throw, seven are all kept, and a disabled box
    // with two returns those two.
    if (enabled && planes.size() < SelectionNode::kLimitBoxPlaneCount)
        throw UnusableSelection("the limit box of a selection has fewer than six planes");
    return planes;
}

// The file id is the one child that must be present. A tree that does not state its visibility
// counts as visible.
SimpleTreeNode readTree(const CnbpTree& element)
{
    SimpleTreeNode tree;
    tree.fileId = required(element.getFileId(), "FileId").getValue();
    tree.visible = valueOf(element.getVisible(), 1) != 0;
    tree.position = vectorOf(element.getCurrentPos());
    tree.rotation = vectorOf(element.getCurrentRot());
    // The fallback is the scale that a new node starts with, so an absent element leaves that
    // value unchanged.
    tree.scale = vectorOf(element.getCurrentScale(), tree.scale);
    return tree;
}

template <typename Element>
void fillCommonAndOrder(const Element& element, SelectionNode& selection)
{
    fillSelectionCommon(element.getCommonProperties(), selection);
    selection.order = element.getSelectionOrder();
}

// `Node` is deduced from the fill function, so the type that is created always fits the function
// that fills it.
template <typename Element, typename Node>
std::unique_ptr<SelectionNode> readLeaf(const Element& element, void (*fill)(const Element&, Node&))
{
    auto selection = std::make_unique<Node>();
    fill(element, *selection);
    // Has to follow `fill`, which stores the order found in the element and would otherwise
    // overwrite the 0.
    selection->order = 0;
    return selection;
}

} // namespace

// The first kind present wins, in the order tested here: an element that held both a rectangle and
// a sphere would give the rectangle.
std::unique_ptr<SelectionNode> readLeafSelection(const CnbpImpFilter& element)
{
    if (const auto* rectangle = element.getRectangleSelection())
        return readLeaf(*rectangle, fillRectangleSelection);
    if (const auto* lasso = element.getLassoSelection())
        return readLeaf(*lasso, fillLassoSelection);
    if (const auto* plane = element.getPlaneSelection())
        return readLeaf(*plane, fillPlaneSelection);
    if (const auto* multiPlane = element.getMultiPlaneSelection())
        return readLeaf(*multiPlane, fillMultiPlaneSelection);
    if (const auto* sphere = element.getSphereSelection())
        return readLeaf(*sphere, fillSphereSelection);
    if (const auto* multi = element.getMultiSelection())
        return readLeaf(*multi, fillMultiSelection);
    if (const auto* octree = element.getOctreeSelection())
        return readLeaf(*octree, fillOctreeSelection);
    return nullptr;
}

void fillSelectionCommon(const CnbpCommonProperties* element, SelectionNode& selection)
{
    // Set before the null check, so that a selection without common properties gets its number
    // too.
    selection.creationNumber = alPointSelect::GetNumCreatedSelection();
    if (element == nullptr)
        return;

    selection.selectionType = element->getSelectionType();
    selection.bounds = boundsOf(element->getSelectionBoundingBox());
    selection.layerIndex = valueOf(element->getLayerIndex());
    selection.selectionSource = valueOf(element->getSelectionSource());
    selection.selectionId = valueOf(element->getSelectionId());
    // The flags are stored as numbers, and any value other than 0 switches them on.
    selection.inverted = valueOf(element->getInverted()) != 0;
    selection.limitBoxEnabled = valueOf(element->getLimitBoxEnabled()) != 0;
    // Relies on `limitBoxEnabled` from the line above, which decides whether the planes are
    // checked or taken over as they are.
    selection.limitBoxPlanes = readLimitBoxPlanes(element->getLimitBoxPlanes(), selection.limitBoxEnabled);
    selection.globalTransform = readGlobalTransform(element->getGlobalTransform());
    selection.coordinateSystemChanged = valueOf(element->getCoordinateSystemChanged()) != 0;
    selection.coordinateSystem = valueOf(element->getCoordinateSystem());
    if (const CnbpTreeLists* trees = element->getTreeLists()) {
        // Trees are appended, not replaced, so the node passed in should be a fresh one. The same
        // goes for spheres and for the members of a multi-selection.
        for (const CnbpTree* tree : trees->eachTree())
            selection.trees.push_back(readTree(*tree));
    }
    if (const CnbpClipFilters* clips = element->getClipFilters())
        readClipManager(clips->getMultiSpatialFilter(), selection.clipManager);
}

void fillRectangleSelection(const CnbpRectangleSelection& element, RectangleSelectionNode& selection)
{
    fillCommonAndOrder(element, selection);
    selection.volumes = readRectangleVolumes(element.getVolumeInfo());
}

void fillLassoSelection(const CnbpLassoSelection& element, LassoSelectionNode& selection)
{
    fillCommonAndOrder(element, selection);
    selection.volumes = readLassoVolumes(element.getVolumeInfo());
}

void fillPlaneSelection(const CnbpPlaneSelection& element, PlaneSelectionNode& selection)
{
    fillCommonAndOrder(element, selection);
    readPlaneInfo(element.getPlaneInfo(), selection.plane, selection.distance);
}

void fillMultiPlaneSelection(const CnbpMultiPlaneSelection& element, MultiPlaneSelectionNode& selection)
{
    fillCommonAndOrder(element, selection);
    selection.planes = readBoundingPlanes(element.getPlaneList());
}

void fillSphereSelection(const CnbpSphereSelection& element, SphereSelectionNode& selection)
{
    fillCommonAndOrder(element, selection);
    const CnbpSphereInfo& info = required(element.getSphereInfo(), "SphereInfo");
    // Both the info and its list must exist, but a list without spheres is accepted and leaves the
    // selection empty. A multi-plane selection, by contrast, needs at least one plane.
    for (const CnbpSphere* sphere : required(info.getSphereLists(), "SphereLists").eachSphere()) {
        // Checked before the sphere is added, because a NaN in the centre or radius would make
        // every distance comparison with it false.
        if (!vectorOf(sphere).isFinite() || !std::isfinite(sphere->getRadius()))
            throw UnusableSelection("a sphere is not finite");
        selection.spheres.push_back({vectorOf(sphere), sphere->getRadius()});
    }
}

void fillOctreeSelection(const CnbpOctreeSelection& element, OctreeSelectionNode& selection)
{
    fillCommonAndOrder(element, selection);
    // Held through a shared pointer, so copies of the pointer refer to one octree instead of
    // duplicating it.
    selection.structure = std::make_shared<NBOctreeStructureVec>(readOctree(element.getOctreeInfo()));
}

void fillMultiSelection(const CnbpMultiSelection& element, MultiSelectionNode& selection)
{
    fillCommonAndOrder(element, selection);
    const CnbpMultiSelectionList& list = required(element.getMultiSelectionList(), "MultiSelectionList");
    // Each member is created at the end of its vector and then filled in place. The reference
    // stays valid meanwhile, since a nested fill only grows the vectors of the member itself.
    const auto readMembers = [&](auto elements, auto& members, auto fill) {
        for (const auto* member : elements) {
            fill(*member, members.emplace_back());
            ++selection.count;
        }
    };
    // Counts direct members only. Two rectangles, a sphere and a nested multi-selection of five
    // give 4 here, while the nested node has its own count of 5.
    selection.count = 0;
    // Members are grouped by kind, so a rectangle that follows a sphere in the file is still read
    // first. Each member keeps the order from its own element, unlike a leaf, whose order is reset
    // to 0.
    readMembers(list.eachRectangleSelection(), selection.rectangles, fillRectangleSelection);
    readMembers(list.eachLassoSelection(), selection.lassos, fillLassoSelection);
    readMembers(list.eachPlaneSelection(), selection.planes, fillPlaneSelection);
    readMembers(list.eachMultiPlaneSelection(), selection.multiPlanes, fillMultiPlaneSelection);
    readMembers(list.eachOctreeSelection(), selection.octrees, fillOctreeSelection);
    readMembers(list.eachSphereSelection(), selection.spheres, fillSphereSelection);
    readMembers(list.eachMultiSelection(), selection.multiSelections, fillMultiSelection);
}

} // namespace Varnholt::Stratavox::Project
