#include <nbexport/project/readers/ScanLocator.h>

#include <nbexport/engine/scan/ScanFileReader.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <utility>

namespace Varnholt::Stratavox::Project {
namespace {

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

bool ScanLocator::locate(VoxelTreeNode& scan) const
{
    const INBFileProtocol* protocol = Filesystem::externalFileProtocol();
    if (protocol != nullptr && protocol->handlesPath(scan.path.c_str()))
        return true;

    std::optional<std::wstring> found = find(scan.id, scan.path, scan.relativePath);
    if (!found)
        found = find(scan.id, withDashesRestored(scan.path), withDashesRestored(scan.relativePath));
    if (!found)
        return false;
    scan.path = *found;
    scan.relativePath = Filesystem::makeRelative(m_projectDirectory, scan.path);
    return true;
}

std::optional<std::wstring> ScanLocator::find(const std::wstring& id, const std::wstring& path,
                                              const std::wstring& relativePath) const
{
    std::vector<std::wstring> candidates;
    if (std::wstring namesake; Filesystem::findInSearchPaths(namesake, Filesystem::filename(path), m_searchPaths))
        candidates.push_back(namesake);
    if (const auto relative = Filesystem::canonical(relativePath, m_projectDirectory); Filesystem::isFile(relative))
        candidates.push_back(relative);
    if (Filesystem::exists(path))
        candidates.push_back(path);
    if (candidates.empty())
        return std::nullopt;

    // "site.nbs" beside "site.nbp" must not stand in for the project's own "site Support/site.nbs".
    if (const NBUUID uuid = NBUUID::CreateFromLegacyString(id); candidates.size() > 1 && !uuid.isNil()) {
        const auto own = std::find_if(candidates.begin(), candidates.end(),
                                      [&](const std::wstring& candidate) { return isScanWithId(candidate, uuid); });
        if (own != candidates.end())
            return *own;
    }
    return candidates.front();
}

} // namespace Varnholt::Stratavox::Project
