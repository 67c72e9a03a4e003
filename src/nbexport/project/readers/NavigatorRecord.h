#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Project {

/// A line of the navigator panel: a leaf, or a folder with `children` of its own type.
template <typename Entry>
struct NavigatorEntry
{
    bool isLeaf = true;
    std::wstring id;
    std::wstring title;
    std::vector<Entry> children;
};

/// A line with a visibility switch.
template <typename Entry>
struct SwitchableEntry : NavigatorEntry<Entry>
{
    bool visible = true;
    bool isolateVisible = false;
};

/// A saved view of either kind, or a folder of them.
struct StateTreeRecord : NavigatorEntry<StateTreeRecord>
{};

struct RegionTreeRecord : SwitchableEntry<RegionTreeRecord>
{
    int index = -1; ///< Of the region's layer; a folder has none.
};

struct ScanTreeRecord : SwitchableEntry<ScanTreeRecord>
{
    bool virtualScan = false;
};

/// How a project file groups its views, regions and scans into folders, in the file's order.
struct NavigatorRecord
{
    bool present = false; ///< Whether the file has a navigator at all.
    std::vector<StateTreeRecord> states;
    std::optional<RegionTreeRecord> defaultRegion;
    std::vector<RegionTreeRecord> regions;
    bool regionsIsolated = false;
    std::vector<ScanTreeRecord> scans;
    bool scansIsolated = false;
};

} // namespace Varnholt::Stratavox::Project
