#pragma once

#include <nbexport/foundation/geometry/NBVector.h>
#include <nbexport/project/readers/NavigatorRecord.h>

#include <cstdint>
#include <utility>

namespace Varnholt::Stratavox {
class PointCloudProject;
class PointRegionManager;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

/// The engine has nothing to add to a saved view.
using StateTreeItem = StateTreeRecord;

/// A folder, and a region without a layer in the engine, keep the defaults.
struct RegionTreeItem : SwitchableEntry<RegionTreeItem>
{
    int index = -1;
    NBVector4f color; ///< RGBA from 0 to 255.
    bool locked = false;
    bool selected = false;
};

/// A folder, and a scan that is not `found`, keep the defaults.
struct ScanTreeItem : SwitchableEntry<ScanTreeItem>
{
    bool found = true; ///< False when the engine has no scan of this id.
    std::wstring fileName;
    NBVector4f color; ///< RGBA from 0 to 255.
    std::uint64_t pointCount = 0;
    bool engineFlag = false; ///< Whether the scan is selected.
    std::wstring extraText;  ///< The host's, as is `extraFlag`.
    bool extraFlag = false;
};

/// What the host's navigator panel shows: the file's folders, completed with what the engine knew at load time. Each
/// root stands for nothing itself; its `isolateVisible` says whether the tree is in isolation mode.
struct NavigatorTree
{
    StateTreeItem states;
    std::pair<RegionTreeItem, RegionTreeItem> regions; ///< The default region, then the root of all others.
    ScanTreeItem scans;
};

/// Fills a fresh tree.
void buildNavigatorTree(NavigatorTree& tree, const NavigatorRecord& record, const PointRegionManager* regions,
                        const PointCloudProject* project);

} // namespace Varnholt::Stratavox::Project
