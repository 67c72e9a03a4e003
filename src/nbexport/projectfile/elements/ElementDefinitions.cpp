// The one place where the element declarations become constructors and tables; see ElementDeclaration.h.

#include <nbexport/projectfile/elements/ElementType.h>

namespace Varnholt::Stratavox {
namespace {

template <typename Element>
std::unique_ptr<CnbpElement> create()
{
    return std::unique_ptr<CnbpElement>(new Element);
}

/// Defined at the end of this file, where every element class is complete.
template <typename Element>
const ElementType& typeOf();

template <typename Value, typename Element>
constexpr ElementType::Member<Value> inBase(Value Element::*member)
{
    return static_cast<ElementType::Member<Value>>(member);
}

} // namespace
} // namespace Varnholt::Stratavox

// NOLINTBEGIN(bugprone-macro-parentheses)
// clang-format off

#define NBP_DEFINE_ELEMENT(Class, tag, rows)                                                                           \
    struct Class::Table                                                                                                \
    {                                                                                                                  \
        using Element = Class;                                                                                         \
        using enum ElementType::Written;                                                                               \
        static constexpr ElementType::Row kRows[] = {NBP_END_ROWS(NBP_DEFINE_ODD rows)};                               \
    };                                                                                                                 \
    Class::Class() : CnbpElement(kType) {}                                                                             \
    Class::~Class() = default;                                                                                         \
    const ElementType Class::kType(L"" tag, create<Class>, Table::kRows);

#define NBP_DEFINE_ODD(Kind, ...) NBP_DEFINE_##Kind(__VA_ARGS__), NBP_DEFINE_EVEN
#define NBP_DEFINE_EVEN(Kind, ...) NBP_DEFINE_##Kind(__VA_ARGS__), NBP_DEFINE_ODD
#define NBP_DEFINE_ODD_END
#define NBP_DEFINE_EVEN_END

#define NBP_WRITTEN(initial, ...) ElementType::Written{__VA_ARGS__}
#define NBP_DEFINE_ATTRIBUTE(Name, xml, ...)                                                                           \
    ElementType::Attribute{L"" xml, inBase(&Element::m_##Name), NBP_WRITTEN(__VA_ARGS__), {}}
#define NBP_DEFINE_Int NBP_DEFINE_ATTRIBUTE
#define NBP_DEFINE_Unsigned NBP_DEFINE_ATTRIBUTE
#define NBP_DEFINE_Double NBP_DEFINE_ATTRIBUTE
#define NBP_DEFINE_Bool NBP_DEFINE_ATTRIBUTE
#define NBP_DEFINE_Text NBP_DEFINE_ATTRIBUTE
#define NBP_DEFINE_Enum(Name, xml, initial, written, ...)                                                              \
    ElementType::Attribute{L"" xml, inBase(&Element::m_##Name), written, k##Name##Words}

#define NBP_DEFINE_Child(Name) ElementType::Slot{typeOf<Cnbp##Name>, inBase(&Element::m_##Name), false}
#define NBP_DEFINE_List NBP_DEFINE_Child
#define NBP_DEFINE_Choice(Name) ElementType::Slot{typeOf<Cnbp##Name>, inBase(&Element::m_##Name), true}
#define NBP_DEFINE_ChosenKind(Name) std::monostate{}
#define NBP_DEFINE_Omissible() ElementType::Omissible{}

// clang-format on
// NOLINTEND(bugprone-macro-parentheses)

#include <nbexport/projectfile/elements/CommentElements.h>
#include <nbexport/projectfile/elements/RootElements.h>

namespace Varnholt::Stratavox {
namespace {

template <typename Element>
const ElementType& typeOf()
{
    return Element::kType;
}

} // namespace
} // namespace Varnholt::Stratavox
