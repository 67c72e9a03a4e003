#pragma once

#include <nbexport/foundation/files/TemporaryFolder.h>

#include <string>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox::Testing {

/// A whole file's bytes. Throws when it cannot be read.
std::string readFile(const std::wstring& path);
/// Replaces a file, creating its folders first. Throws when it cannot be written.
void writeFile(const std::wstring& path, std::string_view bytes);

/// A folder for one test. Its name is not ASCII, so every test that uses it also checks the handling of such paths.
class TempFolder
{
public:
    TempFolder();

    const std::wstring& path() const { return m_folder.path(); }
    /// The path of `name` inside the folder.
    std::wstring operator/(const std::wstring& name) const { return Filesystem::combine(path(), name); }

    /// Writes a file and returns its path.
    std::wstring write(const std::wstring& name, std::string_view bytes) const;
    std::string read(const std::wstring& name) const { return readFile(*this / name); }

    /// Every file and folder below this one, relative to it and sorted. Throws when they cannot be listed.
    std::vector<std::wstring> entries() const;

private:
    TemporaryFolder m_folder;
};

} // namespace Varnholt::Stratavox::Testing
