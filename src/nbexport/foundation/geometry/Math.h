/*
 * Small helpers for comparing within a tolerance, taking the largest of three and converting
 * angles.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Varnholt::Stratavox::Math {

inline bool equals(double a, double b, double tolerance)
{
    // The tolerance itself still counts as equal. NaN equals nothing, and neither do two equal
    // infinities, whose difference is NaN.
    return std::abs(a - b) <= tolerance;
}

template <typename T>
constexpr T max3(T a, T b, T c)
{
    return std::max(a, std::max(b, c));
}

constexpr double toRadians(double degrees)
{
    return degrees * (std::numbers::pi / 180.0);
}

constexpr double toDegrees(double radians)
{
    return radians * (180.0 / std::numbers::pi);
}

} // namespace Varnholt::Stratavox::Math
