#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <cstdint>

/// Unit normals as 15-bit indices. A normal comes back within 1 degree, the six axis directions exactly, and encoding
/// a decoded normal gives its index again. Scan files store these indices, so the numbering never changes.
namespace Varnholt::Stratavox::NormalUtils {

/// Stands for the zero vector: a point without a normal.
inline constexpr std::uint16_t kNoNormal = 0;
/// Every index in use lies below this.
inline constexpr std::uint16_t kIndexCount = 1 + 6 * 73 * 73;

/// `normal` need not have unit length. One that is zero or not finite gives `kNoNormal`.
std::uint16_t indexForNormal(const NBVector3f& normal);

/// The zero vector for `kNoNormal` and for an index that is not in use.
NBVector3f normalForIndex(std::uint16_t index);

} // namespace Varnholt::Stratavox::NormalUtils
