#pragma once

#include <cstdint>

// What can be said of a whole container or scan without reading a point. The answers are worked out when they are
// asked for, so they are never stale, and they are conservative: they never change which points come out.

namespace Varnholt::Stratavox {

enum class ClipAnswer
{
    Outside = 0, ///< The clips remove every point.
    Inside = 1,  ///< They remove none.
    Partial = 2, ///< Each point must be tested.
};

enum class DeletionAnswer
{
    Deleted = 0,
    Kept = 1,
    Partial = 2,
};

/// The region that holds every point: a layer's index plus one, or one of the two constants. The layer that would be
/// mistaken for `kDeletedRegionIndex`, and those beyond a byte, have no such index: their points are tested one by one.
using RegionIndex = std::uint8_t;

inline constexpr RegionIndex kUnassignedRegionIndex = 0;
inline constexpr RegionIndex kDeletedRegionIndex = 61;

} // namespace Varnholt::Stratavox
