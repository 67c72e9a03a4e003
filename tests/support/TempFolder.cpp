/*
 * Reads and writes whole files for tests, and gives each test a temporary folder built on the same
 * functions. Failures surface as exceptions, so a test cannot carry on with missing data.
 */
#include <support/TempFolder.h>

#include <nbexport/foundation/files/NBBufferedStream.h>
#include <nbexport/foundation/text/Utf8.h>

#include <optional>
#include <stdexcept>

namespace Varnholt::Stratavox::Testing {

std::string readFile(const std::wstring& path)
{
    // An unknown size counts as 0. The read then asks for nothing, and the stream's own state
    // decides whether this throws.
    IO::NBBufferedStream<std::ifstream> stream(path);
    std::string bytes(Filesystem::fileSize(path).value_or(0), '\0');
    if (!stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot read " + wideToUtf8(path));
    return bytes;
}

void writeFile(const std::wstring& path, std::string_view bytes)
{
    Filesystem::createDirectory(Filesystem::parentPath(path), true);
    IO::NBBufferedStream<std::ofstream> stream(path);
    stream << bytes;
    // Closing flushes what is still buffered, so a late write error shows before fail() is asked.
    stream.close();
    if (stream.fail())
        throw std::runtime_error("cannot write " + wideToUtf8(path));
}

TempFolder::TempFolder() : m_folder(L"nbexport-pr\u00FCfung-\u70B9\U0001F4D0")
{
    if (path().empty())
        throw std::runtime_error("cannot create a temporary folder");
}

std::wstring TempFolder::write(const std::wstring& name, std::string_view bytes) const
{
    std::wstring file = *this / name;
    writeFile(file, bytes);
    return file;
}

std::vector<std::wstring> TempFolder::entries() const
{
    // A check that nothing stays must not pass for a folder that cannot be listed.
    std::optional<std::vector<std::wstring>> listed = Filesystem::listed(path(), true);
    if (!listed)
        throw std::runtime_error("cannot list " + wideToUtf8(path()));
    std::vector<std::wstring> names = std::move(*listed);
    // Cuts the folder's path and one separator: below "/tmp/a", 7 characters go and
    // "/tmp/a/b/c.txt" becomes "b/c.txt".
    for (std::wstring& name : names)
        name.erase(0, path().size() + 1);
    return names;
}

} // namespace Varnholt::Stratavox::Testing
