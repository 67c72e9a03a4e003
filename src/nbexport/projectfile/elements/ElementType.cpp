/*
 * Sorts the rows of an element's declaration into attributes and slots, and enters each type into
 * one shared vocabulary that lookups by tag read.
 */
#include <nbexport/projectfile/elements/ElementType.h>

#include <unordered_map>

namespace Varnholt::Stratavox {

namespace {

/// Filled while the library loads, and only read from then on.
struct Vocabulary
{
    std::vector<const ElementType*> types;
    std::unordered_map<std::wstring_view, const ElementType*> byTag;
};

Vocabulary& vocabulary()
{
    // Constructed on the first call, so types made during static initialization can register
    // whatever order their source files are initialized in.
    static Vocabulary instance;
    return instance;
}

} // namespace

ElementType::ElementType(std::wstring_view tag, Factory factory, std::span<const Row> rows)
    : m_tag(tag), m_factory(factory)
{
    for (const Row& row : rows) {
        if (const auto* const attribute = std::get_if<Attribute>(&row))
            m_attributes.push_back(*attribute);
        else if (const auto* const slot = std::get_if<Slot>(&row))
            m_slots.push_back(*slot);
        else if (std::holds_alternative<Omissible>(row))
            m_isOmissible = true;
    }
    m_prototype = create();
    vocabulary().types.push_back(this);
    // For a repeated tag, emplace keeps the first type, while the list above holds both. The key
    // is a view, so the tag's characters must outlive the map.
    vocabulary().byTag.emplace(tag, this);
}

const std::vector<const ElementType*>& ElementType::all()
{
    return vocabulary().types;
}

const ElementType* ElementType::find(std::wstring_view tag)
{
    const auto& byTag = vocabulary().byTag;
    const auto found = byTag.find(tag);
    return found == byTag.end() ? nullptr : found->second;
}

} // namespace Varnholt::Stratavox
