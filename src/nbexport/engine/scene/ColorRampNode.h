#pragma once

#include <string>
#include <vector>

namespace Varnholt::Stratavox {

/// One colour of a ramp.
struct ColorRampIndexNode
{
    float r = 0.0F; ///< 0 to 255, as are green and blue.
    float g = 0.0F;
    float b = 0.0F;
    bool solid = false; ///< The colour holds up to the next one instead of blending into it.
    float t = 0.0F;     ///< Its place along the ramp, 0 to 1.

    bool operator==(const ColorRampIndexNode&) const = default;
};

/// What a project file says about the ramp that colours points by intensity or elevation. The numbers of the modes
/// are the host's.
struct ColorRampNode
{
    std::wstring name;
    int interpolation = 0;
    int width = 0;
    int labelRounding = 0;
    double intensityRangeStart = 0.0;
    double intensityRangeEnd = 0.0;
    double elevationRangeStart = 0.0;
    double elevationRangeEnd = 0.0;
    int elevationUpdateMode = 0;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    int displayMode = 0; ///< How points outside the range are shown.
    bool isFixedStyle = false;
    std::vector<ColorRampIndexNode> colors;
    std::vector<double> labelValues;

    bool operator==(const ColorRampNode&) const = default;
};

} // namespace Varnholt::Stratavox
