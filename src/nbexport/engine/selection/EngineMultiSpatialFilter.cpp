/*
 * Combines clips that all apply into one volume of kept points, and tells how that volume relates
 * to a cell. getClipAnswer narrows the result of getKeptVolume to the cell and sorts it into
 * outside, inside or partial.
 */
#include <nbexport/engine/selection/EngineMultiSpatialFilter.h>

namespace Varnholt::Stratavox {

EngineMultiSpatialFilter::EngineMultiSpatialFilter(const ClipManagerNode& node)
    : m_clips(node.clips.begin(), node.clips.end()), m_operationFlag(node.operationFlag)
{}

std::unique_ptr<EngineMultiSpatialFilter> EngineMultiSpatialFilter::clone() const
{
    return std::make_unique<EngineMultiSpatialFilter>(*this);
}

SelectionVolume EngineMultiSpatialFilter::getKeptVolume() const
{
    std::vector<SelectionVolume> kept;
    kept.reserve(m_clips.size());
    for (const PointClipNode& clip : m_clips)
        kept.push_back(clip.getKeptVolume());
    return SelectionVolume::intersectionOf(kept);
}

ClipAnswer EngineMultiSpatialFilter::getClipAnswer(const SelectionCell& cell) const
{
    // The intersection is built anew on each call; nothing is stored between cells.
    const SelectionVolume kept = getKeptVolume().within(cell);
    if (kept.isNothing())
        return ClipAnswer::Outside;
    return kept.isEverything() ? ClipAnswer::Inside : ClipAnswer::Partial;
}

} // namespace Varnholt::Stratavox
