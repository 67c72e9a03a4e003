/*
 * Builds the bare volume of each kind of selection from its own fields. The simple kinds go
 * straight to SelectionShapes, while a multi selection has alPointSelect build every member and
 * unites the results.
 */
#include <nbexport/engine/selection/SelectionNode.h>

#include <nbexport/engine/selection/SelectionShapes.h>
#include <nbexport/engine/selection/alPointSelect.h>

namespace Varnholt::Stratavox {

SelectionVolume RectangleSelectionNode::getShape() const
{
    return SelectionShapes::prisms(volumes);
}

SelectionVolume LassoSelectionNode::getShape() const
{
    return SelectionShapes::prisms(volumes);
}

SelectionVolume PlaneSelectionNode::getShape() const
{
    return SelectionShapes::nearPlane(plane, distance);
}

SelectionVolume MultiPlaneSelectionNode::getShape() const
{
    return SelectionShapes::insidePlanes(planes);
}

SelectionVolume SphereSelectionNode::getShape() const
{
    std::vector<SelectionVolume> members;
    members.reserve(spheres.size());
    for (const Sphere& sphere : spheres)
        members.push_back(SelectionShapes::sphere(sphere.centre, sphere.radius));
    // An empty list selects nothing, unlike an empty list of planes, which excludes nothing.
    return SelectionVolume::unionOf(members);
}

SelectionVolume OctreeSelectionNode::getShape() const
{
    return SelectionShapes::octreeCells(structure);
}

SelectionVolume MultiSelectionNode::getShape() const
{
    std::vector<SelectionVolume> members;
    const auto add = [&](const auto& selections) {
        // Calling getShape here would leave out the member's own transform, inversion and
        // narrowing. The base reference lets one loop serve all seven lists.
        for (const SelectionNode& selection : selections)
            members.push_back(alPointSelect::createSelection(selection));
    };
    add(rectangles);
    add(lassos);
    add(planes);
    add(multiPlanes);
    add(octrees);
    add(spheres);
    add(multiSelections);
    return SelectionVolume::unionOf(members);
}

} // namespace Varnholt::Stratavox
