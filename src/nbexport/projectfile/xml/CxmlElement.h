#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox {

class CxmlWriter;

/// An attribute as it stood in the file, with its entities replaced.
class CxmlAttribute
{
public:
    CxmlAttribute(std::wstring name, std::wstring value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const std::wstring& name() const { return m_name; }
    const std::wstring& value() const { return m_value; }

private:
    friend class CxrsParser;

    std::wstring m_name;
    std::wstring m_value;
};

/// An XML element that knows nothing of project files: a tag, attributes, children and text. It owns its children.
/// A tree is used by one thread at a time.
class CxmlElement
{
public:
    explicit CxmlElement(std::wstring name);
    virtual ~CxmlElement();
    CxmlElement(const CxmlElement&) = delete;
    CxmlElement& operator=(const CxmlElement&) = delete;

    /// The tag. Prefer `name`: typed elements with a "Name" of their own hide `getName`.
    const std::wstring& name() const { return m_name; }
    const std::wstring& getName() const { return m_name; }

    /// A null child is ignored.
    void addChild(std::unique_ptr<CxmlElement> child);
    int childCount() const { return static_cast<int>(m_children.size()); }
    /// Throws `std::out_of_range` for an index outside the list.
    CxmlElement* childAt(int index) const;

    /// The record that these two return stays valid until another one is added.
    const CxmlAttribute* addAttribute(std::wstring name, std::wstring value);
    const CxmlAttribute* addAttributeCopy(const CxmlAttribute& attribute);
    /// Of a typed element, these are only the attributes that its class does not declare.
    int attributeCount() const { return static_cast<int>(m_attributes.size()); }
    /// Throws `std::out_of_range` for an index outside the list.
    const CxmlAttribute* attributeAt(int index) const;

    void appendToText(std::wstring_view text) { m_text += text; }

    /// Whether the element carries nothing but defaults, so that a writer may leave it out.
    virtual bool isDefault() const { return false; }
    /// Writes the typed attributes, of which a generic element has none.
    virtual void writeAttributes(CxmlWriter& writer) const;
    virtual bool hasText() const { return !m_text.empty(); }
    /// Inserts the text as it stands: escaping it is the writer's business.
    virtual void writeText(CxmlWriter& writer) const;
    /// Appends character data without its leading white space. Every other run of white space becomes one blank, or a
    /// line feed once the line has 80 characters.
    virtual void appendText(std::wstring_view chunk);

private:
    // Refills one element for tag after tag, to spare the allocations.
    friend class CxrsParser;

    std::wstring m_name;
    std::vector<CxmlAttribute> m_attributes;
    std::vector<std::unique_ptr<CxmlElement>> m_children;
    std::wstring m_text;
};

} // namespace Varnholt::Stratavox
