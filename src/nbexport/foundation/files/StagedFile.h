#pragma once

#include <string>

namespace Varnholt::Stratavox {

/// Replaces a file in one step or not at all: write to `path`, which lies beside the target, close it, then `commit`.
/// Without a commit, what was written is removed and an earlier file at the target stays untouched.
/// Behind a link, it is the file that is replaced.
class StagedFile
{
public:
    explicit StagedFile(const std::wstring& target);
    /// Allocates nothing, so that it also cleans up when memory has run out. What cannot be removed is named in the
    /// log, with the system's reason.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    /// Where to write. This is the target itself when that is a device or a pipe, which must not be replaced.
    const std::wstring& path() const { return m_path; }

    /// Puts what was written in the target's place. False with the system's reason in `errno`.
    [[nodiscard]] bool commit();
    /// Leaves what is at `path` there when this goes, for a caller that has put something there that must stay.
    void keep() { m_nativePath.clear(); }

private:
    std::wstring m_target;
    std::wstring m_path;
    /// `m_path` in the system's form, to be removed without a commit; empty when it is the target.
    std::string m_nativePath;
};

} // namespace Varnholt::Stratavox
