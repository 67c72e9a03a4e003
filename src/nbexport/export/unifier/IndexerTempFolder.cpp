#include <nbexport/export/unifier/IndexerTempFolder.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/NativeRemoval.h>
#include <nbexport/foundation/text/SystemReason.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox::Export {
namespace {

constexpr std::array<std::wstring_view, 8> kIndexerExtensions{L".temp05", L".temp11", L".temp07", L".temp06",
                                                              L".temp03", L".temp10", L".temp08", L".temp09"};

bool fits(int length, std::size_t room)
{
    return length > 0 && static_cast<std::size_t>(length) < room;
}

} // namespace

IndexerTempFolder::IndexerTempFolder(const std::wstring& scanPath)
    : m_path(Filesystem::combine(Filesystem::parentPath(scanPath), L"temp")),
      m_native(Filesystem::toNative(m_path).string())
{
    bool making = false;
    try {
        if (Filesystem::isDirectory(m_path)) {
            sweep();
        } else {
            // A folder made now holds nothing of an earlier export, and one that cannot be made is not there.
            making = true;
            m_created = Filesystem::createDirectory(m_path, true);
            if (!m_created)
                m_creationError = errno;
        }
    } catch (...) {
        // The folder may have been made before the failure; it is empty yet.
        if (making)
            Filesystem::removeOwnFolderNative(m_native.c_str());
        throw;
    }
}

IndexerTempFolder::~IndexerTempFolder()
{
    removeOwnFiles();
    if (m_created)
        Filesystem::removeOwnFolderNative(m_native.c_str());
}

std::wstring IndexerTempFolder::pointFile(std::size_t number)
{
    NativePath path;
    std::wstring file = named(spellPointFile(path, number), path);
    m_pointFiles = std::max(m_pointFiles, number + 1);
    return file;
}

std::wstring IndexerTempFolder::segmentFile()
{
    NativePath path;
    std::wstring file = named(spellSegmentFile(path), path);
    m_hasSegmentFile = true;
    return file;
}

void IndexerTempFolder::sweep() const
{
    const std::optional<std::vector<std::wstring>> entries = Filesystem::listed(m_path);
    if (!entries) {
        // Only what an earlier run left could be missed; this run's own files are removed by name.
        logFileProblem(m_path, withSystemReason("cannot be listed, so what an earlier export left there stays", errno));
        return;
    }
    for (const std::wstring& entry : *entries) {
        if (std::count(kIndexerExtensions.begin(), kIndexerExtensions.end(), Filesystem::extension(entry)) != 0)
            Filesystem::remove(entry);
    }
}

void IndexerTempFolder::removeOwnFiles() const noexcept
{
    NativePath path;
    for (std::size_t number = 0; number < m_pointFiles; ++number) {
        if (spellPointFile(path, number))
            Filesystem::removeOwnNative(path.data());
    }
    if (m_hasSegmentFile && spellSegmentFile(path))
        Filesystem::removeOwnNative(path.data());
}

bool IndexerTempFolder::spellPointFile(NativePath& path, std::size_t number) const noexcept
{
    return fits(std::snprintf(path.data(), path.size(), "%s/inter7_0%zu.temp05", m_native.c_str(), number),
                path.size());
}

bool IndexerTempFolder::spellSegmentFile(NativePath& path) const noexcept
{
    return fits(std::snprintf(path.data(), path.size(), "%s/segInfo.temp09", m_native.c_str()), path.size());
}

std::wstring IndexerTempFolder::named(bool spelt, const NativePath& path) const
{
    if (!spelt)
        throw std::length_error(m_native + ": too long a path for a temporary file");
    return Filesystem::fromNative(std::filesystem::path(path.data()));
}

} // namespace Varnholt::Stratavox::Export
