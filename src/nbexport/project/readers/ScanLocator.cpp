/*
 * Works out where a scan's file lies now and points the scan's paths at it. locate passes over
 * paths of the host's file protocol, then calls find with the stored paths and, if nothing turns
 * up, again with dashes restored. find gathers up to three candidates and opens them only if there
 * is a choice to make. A place that cannot be examined is handed back through unanswered and ends
 * the search.
 */
#include <nbexport/project/readers/ScanLocator.h>

#include <nbexport/engine/scan/ScanFileReader.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <utility>

namespace Varnholt::Stratavox::Project {
namespace {

// A file whose header or table cannot be read counts as no match, not as an error.
bool isScanWithId(const std::wstring& path, const NBUUID& id)
{
    OctreeFileHeader header;
    std::vector<ContainerEntry> table;
    return isLoaded(ScanFileReader(path).readHeaderAndTable(header, table)) && header.id == id;
}

/// Opening a project turns every " -- " of its document into " ; ", also inside a path.
std::wstring withDashesRestored(const std::wstring& path)
{
    std::string text = wideToUtf8(path);
    replaceAll(text, " ; ", " -- ");
    return utf8ToWide(text);
}

} // namespace

ScanLocator::ScanLocator(std::vector<std::wstring> searchPaths, std::wstring projectDirectory)
    : m_searchPaths(std::move(searchPaths)), m_projectDirectory(std::move(projectDirectory))
{}

Filesystem::Presence ScanLocator::locate(VoxelTreeNode& scan) const
{
    const Filesystem::Presence found{.state = Filesystem::Presence::State::Present, .isFile = true, .error = 0};
    const INBFileProtocol* protocol = Filesystem::externalFileProtocol();
    // Such a path is reported as present without a look at the disk.
    if (protocol != nullptr && protocol->handlesPath(scan.path.c_str()))
        return found;

    std::optional<Filesystem::Presence> unanswered;
    std::optional<std::wstring> path = find(scan.id, scan.path, scan.relativePath, unanswered);
    // The stored spelling goes first because a path may really contain " ; ". Only then is "A ;
    // B.nbs" tried as "A -- B.nbs".
    if (!path && !unanswered)
        path = find(scan.id, withDashesRestored(scan.path), withDashesRestored(scan.relativePath), unanswered);
    if (unanswered)
        return *unanswered;
    if (!path)
        return Filesystem::Presence{};
    // The path must be set first, as the relative path is derived from it.
    scan.path = *path;
    scan.relativePath = Filesystem::makeRelative(m_projectDirectory, scan.path);
    return found;
}

std::optional<std::wstring> ScanLocator::find(const std::wstring& id, const std::wstring& path,
                                              const std::wstring& relativePath,
                                              std::optional<Filesystem::Presence>& unanswered) const
{
    // Each look ends the search when the system cannot answer it.
    const auto holds = [&unanswered](const std::wstring& place, bool fileOnly) {
        // The result is false both for an absent place and for an unknown one, so callers have to
        // check unanswered as well.
        const Filesystem::Presence found = Filesystem::presence(place);
        if (found.unknown())
            unanswered = found;
        return found.present() && (found.isFile || !fileOnly);
    };
    std::vector<std::wstring> candidates;
    for (const std::wstring& folder : m_searchPaths) {
        // Only the file name of the stored path is used, and the first folder that has it ends the
        // loop.
        if (std::wstring namesake = Filesystem::combine(folder, Filesystem::filename(path)); holds(namesake, true)) {
            candidates.push_back(std::move(namesake));
            break;
        }
        if (unanswered)
            return std::nullopt;
    }
    if (const auto relative = Filesystem::canonical(relativePath, m_projectDirectory); holds(relative, true))
        candidates.push_back(relative);
    // Once a place went unanswered, no later hit may hide that.
    if (!unanswered && holds(path, false))
        candidates.push_back(path);
    if (unanswered || candidates.empty())
        return std::nullopt;

    // "site.nbs" beside "site.nbp" must not stand in for the project's own "site Support/site.nbs".
    if (const NBUUID uuid = NBUUID::CreateFromLegacyString(id); candidates.size() > 1 && !uuid.isNil()) {
        const auto own = std::find_if(candidates.begin(), candidates.end(),
                                      [&](const std::wstring& candidate) { return isScanWithId(candidate, uuid); });
        if (own != candidates.end())
            return *own;
    }
    // With one candidate, no usable id or no match, the order of the search decides: search path,
    // relative path, stored path.
    return candidates.front();
}

} // namespace Varnholt::Stratavox::Project
