#pragma once

#include <nbexport/foundation/text/NBString.h>

#include <cstdint>

namespace Varnholt::Stratavox::Export {

/// What a failed job could not do, and to which path.
class NBExportProcessError
{
public:
    enum class Type : std::int32_t
    {
        None = 0,
        FolderNotCreated = 1,
        FileNotWritten = 2, ///< Also a project that could not be assembled.
    };

    NBExportProcessError() = default;
    explicit NBExportProcessError(Type type) : m_type(type) {}
    NBExportProcessError(Type type, const NBString& path) : m_type(type), m_path(path) {}

    Type getType() const { return m_type; }
    const NBString& getPath() const { return m_path; }
    void setPath(const NBString& path) { m_path = path; }

private:
    Type m_type = Type::None;
    NBString m_path;
};

} // namespace Varnholt::Stratavox::Export
