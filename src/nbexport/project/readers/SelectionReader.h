#pragma once

#include <nbexport/engine/selection/SelectionNode.h>
#include <nbexport/project/readers/UnusableSelection.h>
#include <nbexport/projectfile/elements/ElementValues.h>

namespace Varnholt::Stratavox {
class CnbpCommonProperties;
class CnbpImpFilter;
class CnbpLassoSelection;
class CnbpMultiPlaneSelection;
class CnbpMultiSelection;
class CnbpOctreeSelection;
class CnbpPlaneSelection;
class CnbpRectangleSelection;
class CnbpSphereSelection;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

// Each of these throws `UnusableSelection` for a selection that cannot be evaluated.

/// The selection at a leaf of an operation tree, whose order is always 0. Null when the element holds none.
std::unique_ptr<SelectionNode> readLeafSelection(const CnbpImpFilter& element);

/// What is absent, the element included, neither inverts, moves nor narrows the selection.
void fillSelectionCommon(const CnbpCommonProperties* element, SelectionNode& selection);

void fillRectangleSelection(const CnbpRectangleSelection& element, RectangleSelectionNode& selection);
void fillLassoSelection(const CnbpLassoSelection& element, LassoSelectionNode& selection);
void fillPlaneSelection(const CnbpPlaneSelection& element, PlaneSelectionNode& selection);
void fillMultiPlaneSelection(const CnbpMultiPlaneSelection& element, MultiPlaneSelectionNode& selection);
void fillSphereSelection(const CnbpSphereSelection& element, SphereSelectionNode& selection);
void fillOctreeSelection(const CnbpOctreeSelection& element, OctreeSelectionNode& selection);
void fillMultiSelection(const CnbpMultiSelection& element, MultiSelectionNode& selection);

/// The box between an element's "Min" and "Max"; empty when anything is absent.
template <typename Element>
NBBox boundsOf(const Element* element)
{
    if (element == nullptr || element->getMin() == nullptr || element->getMax() == nullptr)
        return {};
    return {vectorOf(element->getMin()), vectorOf(element->getMax())};
}

} // namespace Varnholt::Stratavox::Project
