#pragma once

#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/geometry/NBTransform.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <type_traits>
#include <utility>
#include <vector>

/// Plain values out of and into the many elements that have the same shape. An element to read may be absent.
namespace Varnholt::Stratavox {

template <typename Element>
using ElementValue = std::remove_cvref_t<decltype(std::declval<const Element&>().getValue())>;

/// The attribute "Value".
template <typename Element>
ElementValue<Element> valueOf(const Element* element, const ElementValue<Element>& fallback = {})
{
    return element != nullptr ? element->getValue() : fallback;
}

template <typename Element>
NBVector3d vectorOf(const Element* element, const NBVector3d& fallback = {})
{
    return element != nullptr ? NBVector3d(element->getX(), element->getY(), element->getZ()) : fallback;
}

/// Red, green and blue of an element that is present, fully opaque.
template <typename Element>
NBVector4f opaqueColorOf(const Element& element)
{
    return {static_cast<float>(element.getR()), static_cast<float>(element.getG()), static_cast<float>(element.getB()),
            1.0F};
}

/// The 4 x 4 matrix of an element that is present, whose attributes are named by row, then column.
template <typename Element>
NBTransform matrixOf(const Element& m)
{
    return NBTransform::fromColumnMajor({m.getM11(), m.getM21(), m.getM31(), m.getM41(), //
                                         m.getM12(), m.getM22(), m.getM32(), m.getM42(), //
                                         m.getM13(), m.getM23(), m.getM33(), m.getM43(), //
                                         m.getM14(), m.getM24(), m.getM34(), m.getM44()});
}

/// Appends the identifiers of the element's "GUID" children.
template <typename Element>
void appendIds(const Element* element, std::vector<NBUUID>& ids)
{
    if (element == nullptr)
        return;
    for (const auto* guid : element->eachGUID())
        ids.push_back(NBUUID::CreateFromLegacyString(guid->getValue()));
}

/// The format spells the identifiers of some lists in braces, and those of others without.
enum class IdForm
{
    Plain,
    Braced,
};

/// Adds a "GUID" child for each identifier.
template <typename Element>
void addIds(Element* element, const std::vector<NBUUID>& ids, IdForm form)
{
    for (const NBUUID& id : ids)
        element->addGUID()->setValue(form == IdForm::Braced ? NBUUID::CreateLegacyWString(id) : id.getWString());
}

/// Leaves the alpha out.
template <typename Element>
void setColor(Element* element, const NBVector4f& color)
{
    element->setR(color.x);
    element->setG(color.y);
    element->setB(color.z);
}

template <typename Element>
void setVector(Element* element, const NBVector3d& vector)
{
    element->setX(vector.x);
    element->setY(vector.y);
    element->setZ(vector.z);
}

} // namespace Varnholt::Stratavox
