#pragma once

#include <nbexport/foundation/geometry/NBTransform.h>

#include <algorithm>
#include <cmath>

namespace Varnholt::Stratavox {

/// The bound on every number in a file that places points. Being finite is not enough: a coordinate is multiplied by
/// a scan's scale and by the project's matrix, and squared for a distance. Within this bound none of that overflows,
/// so no point needs a check on its way out. Every finite `float` lies inside it.
inline constexpr double kSafeRange = 1e40;

/// False also for what is not a number.
inline bool inSafeRange(double value)
{
    return std::abs(value) <= kSafeRange;
}

inline bool inSafeRange(const NBVector3d& vector)
{
    return vector.equals({}, kSafeRange);
}

inline bool inSafeRange(const NBTransform& transform)
{
    return std::ranges::all_of(transform.toRowMajor(), [](double value) { return inSafeRange(value); });
}

} // namespace Varnholt::Stratavox
