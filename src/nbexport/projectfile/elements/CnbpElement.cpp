#include <nbexport/projectfile/elements/CnbpElement.h>

#include <nbexport/projectfile/elements/ElementType.h>
#include <nbexport/projectfile/xml/CxmlTranscoder.h>
#include <nbexport/projectfile/xml/CxmlWriter.h>

#include <algorithm>

namespace Varnholt::Stratavox {

namespace {

using Attribute = ElementType::Attribute;
using Slot = ElementType::Slot;
template <typename Value>
using Member = ElementType::Member<Value>;

template <typename... Cases>
struct ByKind : Cases...
{
    using Cases::operator()...;
};
template <typename... Cases>
ByKind(Cases...) -> ByKind<Cases...>;

/// Doubles compare as numbers: -0.0 is 0.0, and not-a-number is no default.
bool holdsDefault(const CnbpElement& element, const Attribute& attribute)
{
    const CnbpElement& prototype = element.elementType().prototype();
    return std::visit([&](auto member) { return element.*member == prototype.*member; }, attribute.member);
}

/// Empty for a code that has no word.
std::wstring wordFor(const Attribute& attribute, int code)
{
    const bool hasWord = code >= 1 && static_cast<std::size_t>(code) <= attribute.words.size();
    return hasWord ? std::wstring(attribute.words[code - 1]) : std::wstring();
}

void writeAttribute(CxmlWriter& writer, const CnbpElement& element, const Attribute& attribute)
{
    const std::wstring name(attribute.name);
    std::visit(
        ByKind{[&](Member<int> member) {
                   if (attribute.words.empty())
                       writeIntAttribute(writer, name, element.*member);
                   else
                       writeStringAttribute(writer, name, wordFor(attribute, element.*member));
               },
               [&](Member<std::uint32_t> member) { writeUnsignedAttribute(writer, name, element.*member); },
               [&](Member<double> member) { writeDoubleAttribute(writer, name, element.*member, kUnroundedDigits); },
               [&](Member<bool> member) { writeBoolAttribute(writer, name, element.*member); },
               [&](Member<std::wstring> member) { writeStringAttribute(writer, name, element.*member); }},
        attribute.member);
}

bool isFilled(const CnbpElement& element, const Slot& slot)
{
    return element.*std::get<Member<ChildSlot>>(slot.member) != nullptr;
}

bool hasRoom(const CnbpElement& element, const Slot& slot)
{
    if (!slot.isChoice)
        return !isFilled(element, slot);
    const std::vector<Slot>& slots = element.elementType().slots();
    return std::none_of(slots.begin(), slots.end(),
                        [&](const Slot& other) { return other.isChoice && isFilled(element, other); });
}

void putInSlot(CnbpElement& parent, const Slot& slot, CnbpElement* child)
{
    void* const wholeChild = dynamic_cast<void*>(child);
    if (const auto* const list = std::get_if<Member<ChildList>>(&slot.member))
        (parent.**list).push_back(wholeChild);
    else if (hasRoom(parent, slot))
        parent.*std::get<Member<ChildSlot>>(slot.member) = wholeChild;
}

/// Whether a single slot holds this very child.
bool isInSlot(const CnbpElement& parent, const CxmlElement* child)
{
    const std::vector<Slot>& slots = parent.elementType().slots();
    return std::any_of(slots.begin(), slots.end(), [&](const Slot& slot) {
        const auto* const single = std::get_if<Member<ChildSlot>>(&slot.member);
        return single != nullptr && parent.**single == dynamic_cast<const void*>(child);
    });
}

} // namespace

CnbpElement::CnbpElement(const ElementType& type) : CxmlElement(std::wstring(type.tag())), m_type(type) {}

CnbpElement* CnbpElement::addElement(const ElementType& childType)
{
    std::unique_ptr<CnbpElement> owned = childType.create();
    CnbpElement* const child = owned.get();
    addChild(std::move(owned));
    for (const Slot& slot : m_type.slots()) {
        if (&slot.childType() == &childType) {
            putInSlot(*this, slot, child);
            break;
        }
    }
    return child;
}

void CnbpElement::readAttribute(const CxmlAttribute& attribute)
{
    const std::vector<Attribute>& attributes = m_type.attributes();
    const auto declared = std::find_if(attributes.begin(), attributes.end(),
                                       [&](const Attribute& candidate) { return candidate.name == attribute.name(); });
    if (declared == attributes.end()) {
        addAttributeCopy(attribute);
        return;
    }
    const std::wstring& text = attribute.value();
    std::visit(ByKind{[&](Member<int> member) {
                          this->*member = declared->words.empty()
                                              ? CxmlTranscoder::toInt(text)
                                              : parseWord(declared->words, text, m_type.prototype().*member);
                      },
                      [&](Member<std::uint32_t> member) { this->*member = CxmlTranscoder::toUnsigned(text); },
                      [&](Member<double> member) { this->*member = CxmlTranscoder::toDouble(text); },
                      [&](Member<bool> member) { this->*member = CxmlTranscoder::toBool(text); },
                      [&](Member<std::wstring> member) { this->*member = text; }},
               declared->member);
}

bool CnbpElement::isDefault() const
{
    if (!m_type.isOmissible())
        return false;
    for (int i = 0; i < childCount(); ++i) {
        if (isInSlot(*this, childAt(i)) && !childAt(i)->isDefault())
            return false;
    }
    return std::all_of(m_type.attributes().begin(), m_type.attributes().end(),
                       [this](const Attribute& attribute) { return holdsDefault(*this, attribute); });
}

void CnbpElement::writeAttributes(CxmlWriter& writer) const
{
    for (const Attribute& attribute : m_type.attributes()) {
        if (attribute.written == ElementType::Always || !holdsDefault(*this, attribute))
            writeAttribute(writer, *this, attribute);
    }
}

template <typename Storage>
void* CnbpElement::addToSlot(const Storage& storage)
{
    const auto slot = std::find_if(m_type.slots().begin(), m_type.slots().end(), [&](const Slot& candidate) {
        const auto* const member = std::get_if<Member<Storage>>(&candidate.member);
        return member != nullptr && &(this->**member) == &storage;
    });
    return dynamic_cast<void*>(addElement(slot->childType()));
}

void* CnbpElement::addTo(const ChildSlot& slot)
{
    return addToSlot(slot);
}

void* CnbpElement::addTo(const ChildList& list)
{
    return addToSlot(list);
}

int CnbpElement::chosenKind() const
{
    int kind = 0;
    for (const Slot& slot : m_type.slots()) {
        if (!slot.isChoice)
            continue;
        if (isFilled(*this, slot))
            break;
        ++kind;
    }
    return kind;
}

int CnbpElement::parseWord(std::span<const std::wstring_view> words, std::wstring_view text, int fallback)
{
    const auto word = std::find(words.begin(), words.end(), text);
    return word == words.end() ? fallback : static_cast<int>(word - words.begin()) + 1;
}

} // namespace Varnholt::Stratavox
