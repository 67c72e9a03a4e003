#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>
#include <cstdint>

namespace Varnholt::Stratavox::Project {

/// The entries of the annotations' palette.
enum class ColorRole : std::uint32_t
{
    XAxis = 0,
    YAxis = 1,
    ZAxis = 2,
    Line = 3,
    Background = 4,
    HighlightedBackground = 5,
    Text = 6,
    LightGrey = 7, ///< The host's, as is the next.
    DarkGrey = 8,
    Cylinder = 9,
    FixedFrame = 10,
};

/// Red, green, blue and alpha from 0 to 1; all zero for an entry that does not exist.
constexpr NBVector4f annotationColor(ColorRole role)
{
    constexpr std::array<NBVector4f, 11> kPalette{{
        {1.0F, 0.3F, 0.3F, 1.0F},
        {0.45F, 0.75F, 0.25F, 1.0F},
        {0.3F, 0.7F, 1.0F, 1.0F},
        {0.9F, 0.9F, 0.9F, 1.0F},
        {0.0F, 0.0F, 0.0F, 0.75F},
        {0.0F, 0.375F, 0.75F, 0.75F},
        {0.9F, 0.9F, 0.9F, 1.0F},
        {0.94F, 0.94F, 0.94F, 1.0F},
        {0.29F, 0.29F, 0.29F, 1.0F},
        {0.5F, 0.8F, 0.3F, 1.0F},
        {1.0F, 1.0F, 0.4F, 1.0F},
    }};
    const auto index = static_cast<std::size_t>(role);
    return index < kPalette.size() ? kPalette[index] : NBVector4f();
}

constexpr NBVector4f backgroundColor(bool highlighted)
{
    return annotationColor(highlighted ? ColorRole::HighlightedBackground : ColorRole::Background);
}

} // namespace Varnholt::Stratavox::Project
