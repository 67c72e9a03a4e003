#pragma once

#include <nbexport/engine/scan/VoxelTreeNode.h>
#include <nbexport/foundation/files/Presence.h>

#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Project {

/// Finds the scan files of a project, which may have been moved since it was saved.
class ScanLocator
{
public:
    ScanLocator(std::vector<std::wstring> searchPaths, std::wstring projectDirectory);

    /// Looks for a file of the scan's name in the search paths, then at its relative path, then at its path, and
    /// makes both of the scan's paths lead to it. A path of the host's file protocol stays as it is.
    /// Missing, and no change, when the file is nowhere. Unknown, and no change, as soon as a place cannot be
    /// examined: what it hides may be the scan, or the file to be taken before the others.
    [[nodiscard]] Filesystem::Presence locate(VoxelTreeNode& scan) const;

private:
    /// Empty when the file is nowhere, or when `unanswered` tells of a place that cannot be examined.
    std::optional<std::wstring> find(const std::wstring& id, const std::wstring& path, const std::wstring& relativePath,
                                     std::optional<Filesystem::Presence>& unanswered) const;

    std::vector<std::wstring> m_searchPaths;
    std::wstring m_projectDirectory;
};

} // namespace Varnholt::Stratavox::Project
