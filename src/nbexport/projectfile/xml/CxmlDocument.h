#pragma once

#include <nbexport/projectfile/xml/CxmlElement.h>

namespace Varnholt::Stratavox {

/// Owns a root element and with it the whole tree.
class CxmlDocument
{
public:
    explicit CxmlDocument(std::wstring name) : m_name(std::move(name)) {}
    virtual ~CxmlDocument() = default;

    const std::wstring& getName() const { return m_name; }

    /// False when there is a root already; the caller then keeps `root`.
    bool setRoot(std::unique_ptr<CxmlElement>&& root)
    {
        if (m_root)
            return false;
        m_root = std::move(root);
        return true;
    }
    CxmlElement* getRoot() const { return m_root.get(); }

private:
    std::wstring m_name;
    std::unique_ptr<CxmlElement> m_root;
};

} // namespace Varnholt::Stratavox
