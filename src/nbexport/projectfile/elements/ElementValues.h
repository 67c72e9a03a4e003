#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <type_traits>
#include <utility>

/// Plain values out of and into the many elements that have the same shape. An element to read may be absent.
namespace Varnholt::Stratavox {

template <typename Element>
using ElementValue = std::remove_cvref_t<decltype(std::declval<const Element&>().getValue())>;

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

template <typename Element>
void setVector(Element* element, const NBVector3d& vector)
{
    element->setX(vector.x);
    element->setY(vector.y);
    element->setZ(vector.z);
}

} // namespace Varnholt::Stratavox
