#pragma once

#include <nbexport/engine/scan/ProviderUtils.h>
#include <nbexport/engine/scan/ScanPose.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/geometry/NBBox.h>
#include <nbexport/foundation/source/NBScanMetaData.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Varnholt::Stratavox {

/// What a scan is, apart from its points.
struct ScanDescription
{
    NBScanMetaData metaData; ///< The attributes its points carry, and its coordinate system.
    ScanPose pose;
    bool terrestrial = true; ///< Taken from one tripod position. Any other scan is lidar data.
    PointCloudProvider provider = PointCloudProvider::Unknown;
    float minIntensity = 1.0F; ///< The range the points came with; empty without intensity.
    float maxIntensity = 0.0F;
    std::uint64_t segmentCount = 0;
};

/// The block that starts a scan file (see docs/scan-format.md).
struct OctreeFileHeader
{
    static constexpr std::size_t kSize = 98605;

    NBUUID id = NBUUID::nil_uuid;
    ScanDescription description;
    NBBox bounds; ///< In scan coordinates.
    std::uint64_t pointCount = 0;
    std::uint64_t containerCount = 0;
    std::uint64_t tableOffset = 0;
    std::uint32_t tableChecksum = 0;

    /// `kSize` bytes; none when the coordinate system's text does not fit.
    std::optional<std::vector<std::byte>> encode() const;
    /// None when the block fails its checksum or holds impossible values.
    static std::optional<OctreeFileHeader> decode(std::span<const std::byte, kSize> block);
    /// Looks at the magic and the version alone.
    static NBCode checkVersion(std::span<const std::byte, kSize> block);
};

} // namespace Varnholt::Stratavox
