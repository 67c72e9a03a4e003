/*
 * Copies the navigator's views, regions and scans into nested records, in the order of the file.
 * Regions and scans share one recursive walk, which takes the folder type and the leaf reader from
 * the caller; views have their own walk, because two element types are leaves there and no
 * visibility is read.
 */
#include <nbexport/project/readers/ProjectProjectNavigator.h>

#include <nbexport/projectfile/elements/ViewStateElements.h>

// The typed lists keep leaves and folders apart; their order among each other is only in the generic children.

namespace Varnholt::Stratavox::Project {
namespace {

// Returns the record so that callers can set one more field in the same statement.
template <typename Element, typename Record>
Record& readEntry(const Element& element, Record& record)
{
    record.id = element.getID();
    record.title = element.getTitle();
    return record;
}

template <typename Element, typename Record>
Record& readSwitchable(const Element& element, Record& record)
{
    record.visible = element.getVisible() != 0;
    record.isolateVisible = element.getIsolateVisible() != 0;
    return readEntry(element, record);
}

void readRegionLeaf(const CnbpRegion& region, RegionTreeRecord& record)
{
    readSwitchable(region, record).index = region.getIndex();
}

void readScanLeaf(const CnbpScan& scan, ScanTreeRecord& record)
{
    readSwitchable(scan, record).virtualScan = scan.getVirtualScan() != 0;
}

// `Group` appears in no parameter and must be named by the caller; `Leaf` and `Record` follow from
// `readLeaf`. A child that is neither leaf nor group is passed over.
template <typename Group, typename Leaf, typename Record>
void readTree(const CxmlElement& folder, std::vector<Record>& records, void (*readLeaf)(const Leaf&, Record&))
{
    for (int i = 0; i < folder.childCount(); ++i) {
        if (const auto* leaf = dynamic_cast<const Leaf*>(folder.childAt(i))) {
            readLeaf(*leaf, records.emplace_back());
        } else if (const auto* group = dynamic_cast<const Group*>(folder.childAt(i))) {
            readSwitchable(*group, records.emplace_back()).isLeaf = false;
            // The recursion grows the folder's own `children`, not `records`, so the reference
            // stays valid. A region A, a folder holding B, and a region C give three records, with
            // B inside the second.
            readTree<Group>(*group, records.back().children, readLeaf);
        }
    }
}

void readStateTree(const CxmlElement& folder, std::vector<StateTreeRecord>& records)
{
    for (int i = 0; i < folder.childCount(); ++i) {
        if (const auto* view = dynamic_cast<const CnbpViewState*>(folder.childAt(i))) {
            readEntry(*view, records.emplace_back());
        } else if (const auto* view25D = dynamic_cast<const CnbpViewState25D*>(folder.childAt(i))) {
            readEntry(*view25D, records.emplace_back());
        } else if (const auto* group = dynamic_cast<const CnbpStateGroup*>(folder.childAt(i))) {
            readEntry(*group, records.emplace_back()).isLeaf = false;
            readStateTree(*group, records.back().children);
        }
    }
}

} // namespace

NBCode ProjectProjectNavigator::load(const CnbpProjectNavigator* element)
{
    // Cleared before the null check, so a failed load leaves no earlier trees and `present` stays
    // false.
    m_navigator = {};
    if (element == nullptr)
        return NBCode::Failure;

    if (const CnbpStates* states = element->getStates())
        readStateTree(*states, m_navigator.states);
    if (const CnbpRegions* regions = element->getRegions()) {
        m_navigator.regionsIsolated = regions->getIsolated() != 0;
        // A DefaultRegion without a region leaves the optional unset.
        if (const CnbpDefaultRegion* holder = element->getDefaultRegion(); holder && holder->getRegion())
            readRegionLeaf(*holder->getRegion(), m_navigator.defaultRegion.emplace());
        readTree<CnbpRegionGroup>(*regions, m_navigator.regions, readRegionLeaf);
    }
    if (const CnbpScans* scans = element->getScans()) {
        m_navigator.scansIsolated = scans->getIsolated() != 0;
        readTree<CnbpScanGroup>(*scans, m_navigator.scans, readScanLeaf);
    }
    m_navigator.present = true;
    return NBCode::Success;
}

} // namespace Varnholt::Stratavox::Project
