/*
 * Copies a project file's colour ramp element into a `ColorRampNode`. Plain settings go through
 * `valueOf` with the record's present value as the fallback. Colours and labels, which the file
 * holds as separately numbered elements, are first gathered into arrays of optionals, from which
 * `appendFirst` takes as many as the file counts.
 */
#include <nbexport/project/readers/ActiveColorRamp.h>

#include <nbexport/projectfile/elements/ColorRampElements.h>
#include <nbexport/projectfile/elements/ElementValues.h>

#include <algorithm>
#include <array>
#include <optional>

namespace Varnholt::Stratavox::Project {
namespace {

template <typename Element>
std::optional<ColorRampIndexNode> colorOf(const Element* entry)
{
    if (entry == nullptr)
        return std::nullopt;
    return ColorRampIndexNode{static_cast<float>(entry->getR()), static_cast<float>(entry->getG()),
                              static_cast<float>(entry->getB()), entry->getSolid() != 0,
                              static_cast<float>(entry->getT())};
}

/// Labels have single precision.
template <typename Element>
std::optional<double> labelOf(const Element* entry)
{
    if (entry == nullptr)
        return std::nullopt;
    // Narrowed to `float` and widened again, so a stored 0.1 becomes about 0.10000000149.
    return static_cast<float>(entry->getValue());
}

// Every entry has a class of its own, so only the preprocessor can walk them.
#define NBP_READ_COLOR(index) colorOf(colors->getColor_##index()),
// Both macros rely on a local named `colors` or `labels` where they are expanded, and end in a
// comma so that the expansions form an initialiser list.
#define NBP_READ_LABEL(index) labelOf(labels->getLabel_##index()),

template <typename Entry, std::size_t kRoom>
void appendFirst(int count, const std::array<std::optional<Entry>, kRoom>& entries, std::vector<Entry>& list)
{
    // Clamped before the cast, since a negative count would turn into a huge index: -3 gives 0,
    // and a count above `kRoom` gives `kRoom`.
    const auto used = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(kRoom)));
    for (std::size_t index = 0; index < used; ++index) {
        // Gaps close up: with a count of 3 and the second entry missing, the first and third are
        // appended side by side. The list is not cleared first.
        if (entries[index])
            list.push_back(*entries[index]);
    }
}

} // namespace

NBCode readActiveColorRamp(const CnbpActiveColorRamp* element, ColorRampNode& ramp)
{
    if (element == nullptr)
        return NBCode::Failure;

    ramp.elevationRangeStart = valueOf(element->getElevationRangeStart(), ramp.elevationRangeStart);
    ramp.elevationRangeEnd = valueOf(element->getElevationRangeEnd(), ramp.elevationRangeEnd);
    ramp.intensityRangeStart = valueOf(element->getIntensityRangeStart(), ramp.intensityRangeStart);
    ramp.intensityRangeEnd = valueOf(element->getIntensityRangeEnd(), ramp.intensityRangeEnd);
    ramp.labelRounding = valueOf(element->getLabelRounding(), ramp.labelRounding);
    ramp.name = valueOf(element->getName(), ramp.name);
    ramp.interpolation = valueOf(element->getInterpolation(), ramp.interpolation);
    ramp.width = valueOf(element->getWidth(), ramp.width);
    ramp.rangeMax = valueOf(element->getRangeMax(), ramp.rangeMax);
    ramp.rangeMin = valueOf(element->getRangeMin(), ramp.rangeMin);
    ramp.elevationUpdateMode = valueOf(element->getElevationUpdateMode(), ramp.elevationUpdateMode);
    ramp.displayMode = valueOf(element->getDisplayMode(), ramp.displayMode);
    ramp.isFixedStyle = valueOf(element->getIsFixedStyle()) != 0;

    // Without the enclosing element the list stays as it is, whatever the count says, and the read
    // still succeeds.
    if (const CnbpColors* colors = element->getColors())
        appendFirst(valueOf(element->getNumColors()), std::array{NBP_RAMP_INDICES(NBP_READ_COLOR)}, ramp.colors);
    if (const CnbpLabels* labels = element->getLabels())
        appendFirst(valueOf(element->getNumLabels()), std::array{NBP_RAMP_INDICES(NBP_READ_LABEL)}, ramp.labelValues);
    return NBCode::Success;
}

} // namespace Varnholt::Stratavox::Project
