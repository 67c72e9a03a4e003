#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>
#include <cstdint>
#include <type_traits>

namespace Varnholt::Stratavox {

/// The segment id of a point that belongs to no segment.
inline constexpr std::uint16_t kNoSegmentId = 0xFFFF;

/// A point on its way into a scan file. Temporary files hold these records as they lie in memory.
struct BasicOctreeImportPoint
{
    NBVector3d position;
    std::uint16_t normal = 0; ///< An index of `NormalUtils`.
    std::uint16_t segmentId = kNoSegmentId;
    NBVector4ub color;
    float intensity = 0.0F;
    std::uint8_t classification = 0;
    std::array<std::uint8_t, 3> padding{};
};

/// A point with a time stamp.
struct ExtendedOctreeImportPoint : BasicOctreeImportPoint
{
    double timestamp = 0.0;
};

static_assert(sizeof(BasicOctreeImportPoint) == 40 && sizeof(ExtendedOctreeImportPoint) == 48);
static_assert(std::is_trivially_copyable_v<ExtendedOctreeImportPoint>);

} // namespace Varnholt::Stratavox
