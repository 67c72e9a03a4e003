/*
 * Decides which region a cell belongs to and which points are shown. Layers are asked from the
 * last to the first, and the unassigned region takes what no layer holds. The cell query and the
 * visible volume must keep to the same order, or they would disagree where layers overlap.
 */
#include <nbexport/engine/selection/PointRegionManager.h>

#include <limits>

namespace Varnholt::Stratavox {
namespace {

std::optional<RegionIndex> regionIndexOfLayer(std::size_t number)
{
    // Such a number has no index of its own: the cast would yield the deleted region or, for a
    // number too large, a different value.
    if (number == kDeletedRegionIndex || number > std::numeric_limits<RegionIndex>::max())
        return std::nullopt;
    return static_cast<RegionIndex>(number);
}

} // namespace

int PointRegionManager::addLayer(const LayerNode& node)
{
    m_layers.emplace_back(node);
    return getNumUserRegions() - 1;
}

void PointRegionManager::setDefaultLayer(const LayerNode& node)
{
    m_defaultLayer = alLayer(node);
}

void PointRegionManager::clear()
{
    m_layers.clear();
    setDefaultLayer({});
}

alLayer* PointRegionManager::getLayerAt(int index)
{
    return index >= 0 && index < getNumUserRegions() ? &m_layers[static_cast<std::size_t>(index)] : nullptr;
}

const alLayer* PointRegionManager::getLayerAt(int index) const
{
    return const_cast<PointRegionManager*>(this)->getLayerAt(index);
}

void PointRegionManager::isolateLayers(std::span<const int> layerNumbers)
{
    setUnassignedRegionVisible(false);
    for (alLayer& layer : m_layers)
        layer.setLayerVisible(false);
    for (const int number : layerNumbers) {
        // Number 1 shows index 0. Numbers outside the list are ignored.
        if (number > 0 && number <= getNumUserRegions())
            getLayerAt(number - 1)->setLayerVisible(true);
    }
}

void PointRegionManager::isolateLayer(int layerNumber)
{
    isolateLayers({&layerNumber, 1});
}

std::optional<RegionIndex> PointRegionManager::getRegionIndex(const SelectionCell& cell) const
{
    for (std::size_t number = m_layers.size(); number > 0; --number) {
        // Later layers hold nothing of the cell by now. If this one holds all of it, the region is
        // settled; if it may hold only a part, the points can differ in region and no index is
        // given.
        const SelectionVolume held = m_layers[number - 1].getVolume().within(cell);
        if (!held.isNothing())
            return held.isEverything() ? regionIndexOfLayer(number) : std::nullopt;
    }
    return kUnassignedRegionIndex;
}

SelectionVolume PointRegionManager::getVisibleVolume() const
{
    std::vector<SelectionVolume::Rule> rules;
    rules.reserve(m_layers.size());
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        // A hidden layer needs a rule too. If layer 2 is hidden and overlaps visible layer 1, the
        // rules are remove 2, add 1; without the first, points in both would show as part of layer
        // 1.
        rules.push_back(layer->getLayerVisible() ? SelectionVolume::Rule::add(layer->getVolume())
                                                 : SelectionVolume::Rule::remove(layer->getVolume()));
    }
    return SelectionVolume::byFirstRule(std::move(rules), getUnassignedRegionVisible());
}

bool RegionVisibility::isRegionVisible(RegionIndex index, const PointRegionManager& regions)
{
    if (index == kDeletedRegionIndex)
        return false;
    const alLayer* layer = regions.getLayerAt(index - 1);
    return layer != nullptr ? layer->getLayerVisible() : regions.getUnassignedRegionVisible();
}

} // namespace Varnholt::Stratavox
