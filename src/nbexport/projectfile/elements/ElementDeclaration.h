#pragma once

#include <nbexport/projectfile/elements/CnbpElement.h>

// NBP_ELEMENT(Name, "tag", rows) declares the class CnbpName. Its accessors, its place in the parser, its attribute
// writer and its default test all follow from the rows:
//
//   (Int, Foo, "foo")        The attribute foo="...", with getFoo and setFoo. Also Unsigned, Double, Bool and Text.
//   (Int, Foo, "foo", 3)     The same with a default other than zero or empty.
//   (Int, Foo, "foo", 3, UnlessDefault)
//                            The same, not written while it holds its default.
//   (Enum, Foo, "foo", 1, Always, L"A", L"B")
//                            An int that the file spells as words: 1 is "A", 2 is "B". Any other word reads as the
//                            default, any other value is written as "". Also gives the static parseFoo.
//   (Child, Foo)             One CnbpFoo: addFoo and getFoo. The first one added keeps the slot; every one becomes a
//                            generic child.
//   (List, Foo)              Any number of CnbpFoo: addFoo, getFooCount, getFooAt (null beyond the count) and eachFoo.
//   (Choice, Foo)            As Child, but the first child added to any of the Choice rows fills them all.
//   (ChosenKind, Foo)        getFoo gives the position of the filled Choice row, or their number when none is.
//   (Omissible)              isDefault is true while every attribute holds its default and every Child is absent or
//                            default. Without this row it is always false.
//
// Attributes are written in the order of their rows. Here the rows become members; ElementDefinitions.cpp, alone,
// expands them once more into tables, so a file that includes a family compiles nothing but one-line accessors.

// NOLINTBEGIN(bugprone-macro-parentheses)
// clang-format off

#define NBP_ELEMENT(Name, tag, rows)                                                                                   \
    class Cnbp##Name final : public CnbpElement                                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        Cnbp##Name();                                                                                                  \
        ~Cnbp##Name() override;                                                                                        \
        static const ElementType kType;                                                                                \
        NBP_END_ROWS(NBP_DECLARE_ODD rows)                                                                             \
    private:                                                                                                           \
        struct Table;                                                                                                  \
    };                                                                                                                 \
    NBP_DEFINE_ELEMENT(Cnbp##Name, tag, rows)

#ifndef NBP_DEFINE_ELEMENT
#define NBP_DEFINE_ELEMENT(Class, tag, rows)
#endif

// A macro cannot call itself, so two take turns: each consumes one row and leaves the other's name before the next.
// The name that is left over after the last row is pasted into one that expands to nothing.
#define NBP_DECLARE_ODD(Kind, ...) NBP_DECLARE_##Kind(__VA_ARGS__) NBP_DECLARE_EVEN
#define NBP_DECLARE_EVEN(Kind, ...) NBP_DECLARE_##Kind(__VA_ARGS__) NBP_DECLARE_ODD
#define NBP_DECLARE_ODD_END
#define NBP_DECLARE_EVEN_END
#define NBP_END_ROWS(...) NBP_PASTE_END(__VA_ARGS__)
#define NBP_PASTE_END(...) __VA_ARGS__##_END

#define NBP_DECLARE_ATTRIBUTE(Type, Result, Name, initial, ...)                                                        \
    public:                                                                                                            \
        Result get##Name() const { return m_##Name; }                                                                  \
        void set##Name(Result value) { m_##Name = value; }                                                             \
    private:                                                                                                           \
        Type m_##Name{initial};

#define NBP_DECLARE_Int(Name, xml, ...) NBP_DECLARE_ATTRIBUTE(int, int, Name, __VA_ARGS__)
#define NBP_DECLARE_Unsigned(Name, xml, ...) NBP_DECLARE_ATTRIBUTE(std::uint32_t, std::uint32_t, Name, __VA_ARGS__)
#define NBP_DECLARE_Double(Name, xml, ...) NBP_DECLARE_ATTRIBUTE(double, double, Name, __VA_ARGS__)
#define NBP_DECLARE_Bool(Name, xml, ...) NBP_DECLARE_ATTRIBUTE(bool, bool, Name, __VA_ARGS__)
#define NBP_DECLARE_Text(Name, xml, ...) NBP_DECLARE_ATTRIBUTE(std::wstring, const std::wstring&, Name, __VA_ARGS__)

#define NBP_DECLARE_Enum(Name, xml, initial, written, ...)                                                             \
    NBP_DECLARE_ATTRIBUTE(int, int, Name, initial)                                                                     \
        static constexpr std::wstring_view k##Name##Words[] = {__VA_ARGS__};                                           \
    public:                                                                                                            \
        static int parse##Name(std::wstring_view text) { return parseWord(k##Name##Words, text, initial); }

#define NBP_DECLARE_Child(Name)                                                                                        \
    public:                                                                                                            \
        class Cnbp##Name* add##Name() { return static_cast<Cnbp##Name*>(addTo(m_##Name)); }                            \
        Cnbp##Name* get##Name() const { return static_cast<Cnbp##Name*>(m_##Name); }                                   \
    private:                                                                                                           \
        ChildSlot m_##Name = nullptr;

#define NBP_DECLARE_List(Name)                                                                                         \
    public:                                                                                                            \
        class Cnbp##Name* add##Name() { return static_cast<Cnbp##Name*>(addTo(m_##Name)); }                            \
        int get##Name##Count() const { return static_cast<int>(m_##Name.size()); }                                     \
        Cnbp##Name* get##Name##At(std::uint32_t index) const                                                           \
        {                                                                                                              \
            return index < m_##Name.size() ? static_cast<Cnbp##Name*>(m_##Name[index]) : nullptr;                      \
        }                                                                                                              \
        ChildRange<Cnbp##Name> each##Name() const { return {m_##Name}; }                                               \
    private:                                                                                                           \
        ChildList m_##Name;

#define NBP_DECLARE_Choice(Name) NBP_DECLARE_Child(Name)
#define NBP_DECLARE_ChosenKind(Name) public: int get##Name() const { return chosenKind(); }
#define NBP_DECLARE_Omissible()

// Rows that elements of many families share.
#define NBP_LOWER_XYZ (Double, X, "x") (Double, Y, "y") (Double, Z, "z")
#define NBP_UPPER_XYZ (Double, X, "X") (Double, Y, "Y") (Double, Z, "Z")
#define NBP_MATRIX_BY_COLUMNS                                                                                          \
    (Double, M11, "m11") (Double, M21, "m21") (Double, M31, "m31") (Double, M41, "m41")                                \
    (Double, M12, "m12") (Double, M22, "m22") (Double, M32, "m32") (Double, M42, "m42")                                \
    (Double, M13, "m13") (Double, M23, "m23") (Double, M33, "m33") (Double, M43, "m43")                                \
    (Double, M14, "m14") (Double, M24, "m24") (Double, M34, "m34") (Double, M44, "m44")

// clang-format on
// NOLINTEND(bugprone-macro-parentheses)
