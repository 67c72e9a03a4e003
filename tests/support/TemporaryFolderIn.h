/*
 * Redirects TMPDIR for the lifetime of an object. The variable belongs to the whole process, so
 * nested objects must end in reverse order.
 */
#pragma once

#include <nbexport/foundation/text/Utf8.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Varnholt::Stratavox::Testing {

/// While it lives, temporary folders are made in `folder`.
class TemporaryFolderIn
{
public:
    explicit TemporaryFolderIn(const std::wstring& folder)
    {
        // Keeps a copy, as setenv may invalidate the pointer from getenv.
        if (const char* previous = std::getenv("TMPDIR"))
            m_previous = previous;
        setenv("TMPDIR", wideToUtf8(folder).c_str(), 1);
    }
    ~TemporaryFolderIn()
    {
        // A variable that was unset before is removed, not left empty.
        if (m_previous)
            setenv("TMPDIR", m_previous->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TemporaryFolderIn(const TemporaryFolderIn&) = delete;
    TemporaryFolderIn& operator=(const TemporaryFolderIn&) = delete;

private:
    std::optional<std::string> m_previous;
};

} // namespace Varnholt::Stratavox::Testing
