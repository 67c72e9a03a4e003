/*
 * Prints vectors readably and matches them within a tolerance.
 */
#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <gmock/gmock.h>

#include <iomanip>
#include <ostream>

namespace Varnholt::Stratavox {

// With the default 6 digits, 1.000000001 would print as 1 and hide the difference; the precision
// stays set on the stream.
template <typename T>
std::ostream& operator<<(std::ostream& out, const NBVector3T<T>& v)
{
    return out << std::setprecision(15) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

namespace Testing {

/// `EXPECT_THAT(position, IsNear({1, 2, 3}))`: no component differs by more than `tolerance`.
inline testing::Matcher<const NBVector3d&> IsNear(const NBVector3d& expected, double tolerance = 1e-9)
{
    // FieldsAre matches by position, so the order must be x, y, z.
    return testing::FieldsAre(testing::DoubleNear(expected.x, tolerance), testing::DoubleNear(expected.y, tolerance),
                              testing::DoubleNear(expected.z, tolerance));
}

} // namespace Testing
} // namespace Varnholt::Stratavox
