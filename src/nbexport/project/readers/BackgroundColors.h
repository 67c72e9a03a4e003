#pragma once

#include <nbexport/engine/scene/ViewportColor.h>
#include <nbexport/projectfile/elements/TransformConversion.h>

namespace Varnholt::Stratavox::Project {

/// The gradient of a project or a saved view. `fallback` without the element, or with fewer than two colours.
inline ViewportColor backgroundColorsOf(const CnbpBackgroundColor* element, const ViewportColor& fallback)
{
    std::array<float, 8> rgba{};
    if (readBackgroundGradient(element, rgba) != NBCode::Success)
        return fallback;
    return {{NBVector4f(rgba[0], rgba[1], rgba[2], rgba[3]), NBVector4f(rgba[4], rgba[5], rgba[6], rgba[7])}};
}

} // namespace Varnholt::Stratavox::Project
