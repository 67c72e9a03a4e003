/*
 * Orders a ramp's colours and samples them into a fixed table. `sort` must run before `update`,
 * because the sampling relies on ascending positions.
 */
#include <nbexport/engine/scene/alColorRamp.h>

#include <algorithm>
#include <cmath>

namespace Varnholt::Stratavox {
namespace {

NBVector3f colorOf(const ColorRampIndexNode& node)
{
    return {node.r, node.g, node.b};
}

// Needs at least one colour. Before the first node its colour holds, and after the last node the
// last one does. Between nodes at 0 and 0.5, t = 0.125 mixes in a quarter of the second colour.
NBVector3f colorAt(const std::vector<ColorRampIndexNode>& colors, float t)
{
    const auto next = std::find_if(colors.begin(), colors.end(), [&](const auto& node) { return node.t > t; });
    if (next == colors.begin())
        return colorOf(*next);
    const ColorRampIndexNode& last = *std::prev(next);
    if (next == colors.end() || last.solid)
        return colorOf(last);
    return colorOf(last) + (colorOf(*next) - colorOf(last)) * ((t - last.t) / (next->t - last.t));
}

} // namespace

void alColorRamp::setRangeMinMax(double min, double max)
{
    m_settings.rangeMin = min;
    m_settings.rangeMax = max;
}

void alColorRamp::sort()
{
    // Values that are not numbers would break the ordering that the sort requires.
    std::erase_if(m_settings.colors, [](const ColorRampIndexNode& node) { return std::isnan(node.t); });
    std::stable_sort(m_settings.colors.begin(), m_settings.colors.end(),
                     [](const ColorRampIndexNode& a, const ColorRampIndexNode& b) { return a.t < b.t; });
    std::erase_if(m_settings.labelValues, [](double value) { return std::isnan(value); });
    std::sort(m_settings.labelValues.begin(), m_settings.labelValues.end());
}

void alColorRamp::update()
{
    m_colorTable.resize(m_settings.colors.empty() ? 0 : kColorTableSize);
    // Dividing by size minus one puts the last entry exactly at 1.
    for (std::size_t step = 0; step < m_colorTable.size(); ++step)
        m_colorTable[step] = colorAt(m_settings.colors, static_cast<float>(step) / (kColorTableSize - 1));
}

} // namespace Varnholt::Stratavox
