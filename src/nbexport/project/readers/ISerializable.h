#pragma once

#include <string>
#include <utility>

namespace Varnholt::Stratavox::Project {

/// Base of the section readers. A reader carries the name of its section, has an ordinary `load` that takes the
/// section's element, and keeps the plain records it read. It is always destroyed through its own type.
class ISerializable
{
public:
    virtual std::string getName() const { return m_name; }
    virtual void setName(std::string name) { m_name = std::move(name); }

protected:
    explicit ISerializable(std::string name) : m_name(std::move(name)) {}
    ISerializable(const ISerializable&) = default;
    ISerializable(ISerializable&&) = default;
    ISerializable& operator=(const ISerializable&) = default;
    ISerializable& operator=(ISerializable&&) = default;
    ~ISerializable() = default;

private:
    std::string m_name;
};

} // namespace Varnholt::Stratavox::Project
