/*
 * Names the indexer's temporary files inside the job's folder and removes them again at the end.
 * Naming a file also records it, as a highest number or a flag, and the destructor spells the same
 * paths again from that record instead of keeping a list. Paths are built in fixed buffers, so
 * that the removal can run without allocating.
 */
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

// Compares everything from the last dot on, so "a.temp05" matches, while "a.temp05.bak" and a name
// without a dot do not.
bool isIndexerFile(std::wstring_view name)
{
    const std::size_t dot = name.rfind(L'.');
    return dot != std::wstring_view::npos &&
           std::count(kIndexerExtensions.begin(), kIndexerExtensions.end(), name.substr(dot)) != 0;
}

// `snprintf` returns the length it needed without the terminator, or a negative value on failure.
// A length equal to the room already means that the last character was cut off.
bool fits(int length, std::size_t room)
{
    return length > 0 && static_cast<std::size_t>(length) < room;
}

} // namespace

// `m_shared` must be declared before the other two, which are built from it. Its native form is
// made now, because `home` may not allocate later.
IndexerTempFolder::IndexerTempFolder(const std::wstring& scanPath)
    : m_shared(Filesystem::combine(Filesystem::parentPath(scanPath), L"temp")),
      m_sharedNative(Filesystem::toNative(m_shared).string()),
      m_folder(m_shared, L"indexer-", isIndexerFile)
{
    if (m_folder.error() == 0)
        sweep();
}

IndexerTempFolder::~IndexerTempFolder()
{
    // Runs before `m_folder` is destroyed: the paths still come from it, and the files have to go
    // before their folder.
    removeOwnFiles();
}

std::wstring IndexerTempFolder::pointFile(std::size_t number)
{
    NativePath path;
    std::wstring file = named(spellPointFile(path, number), path);
    // Reached only when the path could be spelt, as `named` throws otherwise. Naming file 3 alone
    // makes the count 4, so the removal then tries numbers 0 to 3.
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
    const std::optional<std::vector<std::wstring>> entries = Filesystem::listed(m_shared);
    if (!entries) {
        // Only what an earlier run left could be missed; this run's own files are removed by name.
        logFileProblem(m_shared,
                       withSystemReason("cannot be listed, so what an earlier export left there stays", errno));
        return;
    }
    for (const std::wstring& entry : *entries) {
        if (isIndexerFile(Filesystem::filename(entry)) && Filesystem::isFile(entry))
            Filesystem::remove(entry);
    }
}

void IndexerTempFolder::removeOwnFiles() const noexcept
{
    NativePath path;
    // Without a folder of its own, none was written.
    const std::size_t written = m_folder.error() == 0 ? m_pointFiles : 0;
    for (std::size_t number = 0; number < written; ++number) {
        if (spellPointFile(path, number))
            Filesystem::removeOwnNative(path.data());
    }
    if (m_hasSegmentFile && spellSegmentFile(path))
        Filesystem::removeOwnNative(path.data());
}

const char* IndexerTempFolder::home() const noexcept
{
    return (m_folder.error() == 0 ? m_folder.nativePath() : m_sharedNative).c_str();
}

bool IndexerTempFolder::spellPointFile(NativePath& path, std::size_t number) const noexcept
{
    // Naming and removal both spell the path here, so they cannot drift apart.
    return fits(std::snprintf(path.data(), path.size(), "%s/inter7_0%zu.temp05", home(), number), path.size());
}

bool IndexerTempFolder::spellSegmentFile(NativePath& path) const noexcept
{
    return fits(std::snprintf(path.data(), path.size(), "%s/segInfo.temp09", home()), path.size());
}

std::wstring IndexerTempFolder::named(bool spelt, const NativePath& path) const
{
    if (!spelt)
        throw std::length_error(std::string(home()) + ": too long a path for a temporary file");
    return Filesystem::fromNative(std::filesystem::path(path.data()));
}

} // namespace Varnholt::Stratavox::Export
