#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>

namespace Varnholt::Stratavox {

/// The gradient behind a 3D view: its top and its bottom colour, each RGBA from 0 to 1.
struct ViewportColor
{
    std::array<NBVector4f, 2> colors;

    /// For projects and saved views that name no colours.
    static constexpr ViewportColor getDefaultLegacy()
    {
        return {{NBVector4f(0.25F, 0.25F, 0.25F, 1.0F), NBVector4f(0.0F, 0.0F, 0.0F, 1.0F)}};
    }
    /// While no project is loaded.
    static constexpr ViewportColor getDefaultCustom()
    {
        return {{NBVector4f(0.25F, 0.375F, 0.5F, 1.0F), NBVector4f(0.125F, 0.125F, 0.125F, 1.0F)}};
    }

    bool operator==(const ViewportColor&) const = default;
};

} // namespace Varnholt::Stratavox
