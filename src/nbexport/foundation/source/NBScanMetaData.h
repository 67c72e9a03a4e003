#pragma once

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {

/// What the points of a source carry besides their position, and the coordinate system they lie in.
struct NBScanMetaData
{
    /// Each value is the attribute's bit in `attributeFlags`. A point source sets those its points carry; the
    /// getters of the others are still called, but a scan written from the source does not have those attributes.
    enum class Attribute : std::uint8_t
    {
        Color = 1U << 0U,
        Normals = 1U << 1U,
        Intensity = 1U << 2U,
        /// Also makes a written scan lidar data, which a project reprojects into its own coordinate system; without
        /// it the scan is terrestrial, and never reprojected.
        Classification = 1U << 3U,
        Timestamps = 1U << 4U,
    };

    [[nodiscard]] bool has(Attribute attribute) const
    {
        return (attributeFlags & static_cast<std::uint8_t>(attribute)) != 0;
    }

    void add(Attribute attribute) { attributeFlags |= static_cast<std::uint8_t>(attribute); }
    void set(Attribute attribute, bool present)
    {
        const auto bit = static_cast<std::uint8_t>(attribute);
        attributeFlags = present ? attributeFlags | bit : attributeFlags & ~bit;
    }

    std::uint8_t attributeFlags = 0;
    /// The system that the positions lie in, in any form that PROJ knows (`EPSG:25832`, WKT, a PROJ string); empty
    /// for a local system. A reprojection hands PROJ the positions as they are, in metres, so name a system whose
    /// unit is the metre.
    std::wstring coordinateSystem;
};

} // namespace Varnholt::Stratavox
