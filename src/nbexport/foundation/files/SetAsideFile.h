#pragma once

#include <string>

namespace Varnholt::Stratavox {

/// Clears a path for a file that may have to be taken back. Unless `discard` is called, the path is as it was when
/// this object goes: it holds the earlier file, or none. Throws `std::runtime_error` when that file cannot be moved.
class SetAsideFile
{
public:
    explicit SetAsideFile(const std::wstring& path);
    ~SetAsideFile();
    SetAsideFile(const SetAsideFile&) = delete;
    SetAsideFile& operator=(const SetAsideFile&) = delete;

    /// Removes the earlier file, and keeps what is at the path now.
    void discard();

private:
    std::wstring m_path;
    std::wstring m_aside;
    bool m_restore = true;
};

} // namespace Varnholt::Stratavox
