#pragma once

#include <nbexport/projectfile/elements/CnbpElement.h>

#include <variant>

namespace Varnholt::Stratavox {

/// An element's declaration at run time: what the parser, the attribute writer and the default test work from.
/// There is one for each class, made while the library loads; from then on any thread may read it.
class ElementType
{
public:
    template <typename Value>
    using Member = Value CnbpElement::*;

    enum Written
    {
        Always,
        UnlessDefault
    };

    /// A typed attribute, and the member of the element that holds it.
    struct Attribute
    {
        std::wstring_view name;
        std::variant<Member<int>, Member<std::uint32_t>, Member<double>, Member<bool>, Member<std::wstring>> member;
        Written written;
        /// Of an enumeration, which is an `int`: the words for 1, 2 and so on.
        std::span<const std::wstring_view> words;
    };

    /// A place for one child, or a list of children, of one class.
    struct Slot
    {
        /// A function, because the child's class may be declared after its parent's.
        const ElementType& (*childType)();
        std::variant<Member<ChildSlot>, Member<ChildList>> member;
        bool isChoice;
    };

    /// The row of an element that can count as default.
    struct Omissible
    {};

    /// `monostate` stands for a row that only declares an accessor.
    using Row = std::variant<std::monostate, Attribute, Slot, Omissible>;
    using Factory = std::unique_ptr<CnbpElement> (*)();

    /// Enters the type into `all`.
    ElementType(std::wstring_view tag, Factory factory, std::span<const Row> rows);
    ElementType(const ElementType&) = delete;
    ElementType& operator=(const ElementType&) = delete;

    /// Every element of the project file, in the order of declaration.
    static const std::vector<const ElementType*>& all();
    /// The type with exactly this tag, or null.
    static const ElementType* find(std::wstring_view tag);

    std::wstring_view tag() const { return m_tag; }
    const std::vector<Attribute>& attributes() const { return m_attributes; }
    const std::vector<Slot>& slots() const { return m_slots; }
    bool isOmissible() const { return m_isOmissible; }

    std::unique_ptr<CnbpElement> create() const { return m_factory(); }
    /// An element as constructed: it holds the defaults.
    const CnbpElement& prototype() const { return *m_prototype; }

private:
    std::wstring_view m_tag;
    Factory m_factory;
    std::vector<Attribute> m_attributes;
    std::vector<Slot> m_slots;
    bool m_isOmissible = false;
    std::unique_ptr<CnbpElement> m_prototype;
};

} // namespace Varnholt::Stratavox
