#pragma once

#include <nbexport/projectfile/xml/CxmlDocument.h>
#include <nbexport/projectfile/xml/CxmlTranscoder.h>

namespace Varnholt::Stratavox {

/// Reads an XML file into a tree of generic elements. A derived class decides otherwise which object stands for a tag,
/// or listens to the messages. Different parsers may run on different threads at once.
class CxmlParser : public CxmlTranscoder
{
public:
    /// Deeper nesting is an error, so that nothing that walks a parsed tree can overflow the stack.
    static constexpr int kMaxDepth = 4096;

    /// Reads a local file and nothing that it refers to. False after any error; what was built until then stays in
    /// the document. Throws `std::bad_alloc` when memory runs out, in Xerces as in the tree.
    bool parse(const std::wstring& path, CxmlDocument* document);

    /// Links the object that stands for a start tag into the tree and returns it; null drops the tag and all inside it.
    /// `element` holds the tag and its attributes: move from it to keep it. `parent` is null at the top of the
    /// document and inside a dropped element.
    virtual CxmlElement* createElement(std::unique_ptr<CxmlElement>& element, CxmlElement* parent);

    virtual void warning(int /*line*/, const std::wstring& /*message*/) {}
    virtual void error(int /*line*/, const std::wstring& /*message*/) {}
    virtual void fatalError(int /*line*/, const std::wstring& /*message*/) {}
    virtual void exception(const std::wstring& /*message*/) {}
    /// The file cannot be opened or read, which says nothing against the document; `fatalError` follows. `error` is
    /// the system's error code, 0 when it gave none.
    virtual void unreadable(int /*error*/) {}

protected:
    /// The document of the latest `parse`.
    CxmlDocument* getDocument() const { return m_document; }

private:
    CxmlDocument* m_document = nullptr;
};

} // namespace Varnholt::Stratavox
