#pragma once

#include <nbexport/projectfile/xml/CxmlElement.h>

#include <cstdint>
#include <span>

namespace Varnholt::Stratavox {

class ElementType;

// Slots point at children that the generic child list owns. They hold the address of the whole object as `void*`,
// because elements hold each other in cycles and a child's class is often still incomplete where its slot is declared.
using ChildSlot = void*;
using ChildList = std::vector<void*>;

/// The children in a list slot, for a range-based `for`. Adding to the list invalidates it.
template <typename Child>
struct ChildRange
{
    struct Iterator
    {
        void* const* position;

        Child* operator*() const { return static_cast<Child*>(*position); }
        void operator++() { ++position; }
        bool operator==(const Iterator&) const = default;
    };

    const ChildList& children;

    Iterator begin() const { return {children.data()}; }
    Iterator end() const { return {children.data() + children.size()}; }
};

/// The base of the typed project-file elements. It does for all of them what follows from their declarations; see
/// ElementDeclaration.h.
class CnbpElement : public CxmlElement
{
public:
    const ElementType& elementType() const { return m_type; }

    /// Makes and appends a child. It goes into this element's slot for its class, if there is one with room.
    CnbpElement* addElement(const ElementType& childType);
    /// Converts and stores an attribute that the class declares; keeps any other as a generic attribute.
    void readAttribute(const CxmlAttribute& attribute);

    bool isDefault() const override;
    void writeAttributes(CxmlWriter& writer) const override;

protected:
    explicit CnbpElement(const ElementType& type);

    /// `addElement` for the class that a slot of this element holds.
    void* addTo(const ChildSlot& slot);
    void* addTo(const ChildList& list);
    /// The position of the filled slot among the `Choice` rows, or their number when none is filled.
    int chosenKind() const;
    /// The word's position counted from 1, or `fallback`.
    static int parseWord(std::span<const std::wstring_view> words, std::wstring_view text, int fallback);

private:
    template <typename Storage>
    void* addToSlot(const Storage& storage);

    const ElementType& m_type;
};

} // namespace Varnholt::Stratavox
