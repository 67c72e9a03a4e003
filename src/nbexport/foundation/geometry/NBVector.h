#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Varnholt::Stratavox {

/// A position or direction in the plane, such as a screen position in pixels.
template <typename T>
struct NBVector2T
{
    T x{};
    T y{};

    constexpr NBVector2T() = default;
    constexpr NBVector2T(T xValue, T yValue) : x(xValue), y(yValue) {}
    template <typename U>
    constexpr explicit NBVector2T(const NBVector2T<U>& v) : x(static_cast<T>(v.x)), y(static_cast<T>(v.y))
    {}

    constexpr T dot(const NBVector2T& v) const { return x * v.x + y * v.y; }
    T length() const { return std::sqrt(dot(*this)); }
    /// The unit vector in this direction; the zero vector stays zero.
    NBVector2T normalized() const
    {
        const T size = length();
        return size > 0 ? *this / size : NBVector2T();
    }
    /// Whether no component differs by more than `tolerance`.
    bool equals(const NBVector2T& v, T tolerance) const
    {
        return std::abs(x - v.x) <= tolerance && std::abs(y - v.y) <= tolerance;
    }

    constexpr NBVector2T operator-() const { return {-x, -y}; }
    constexpr NBVector2T operator+(const NBVector2T& v) const { return {x + v.x, y + v.y}; }
    constexpr NBVector2T operator-(const NBVector2T& v) const { return {x - v.x, y - v.y}; }
    constexpr NBVector2T operator*(T factor) const { return {x * factor, y * factor}; }
    constexpr NBVector2T operator/(T divisor) const { return {x / divisor, y / divisor}; }
    constexpr bool operator==(const NBVector2T&) const = default;
};

/// A position or direction in space. Positions are in metres.
template <typename T>
struct NBVector3T
{
    T x{};
    T y{};
    T z{};

    constexpr NBVector3T() = default;
    constexpr NBVector3T(T xValue, T yValue, T zValue) : x(xValue), y(yValue), z(zValue) {}
    template <typename U>
    constexpr explicit NBVector3T(const NBVector3T<U>& v)
        : x(static_cast<T>(v.x)), y(static_cast<T>(v.y)), z(static_cast<T>(v.z))
    {}

    /// The component along axis 0, 1 or 2.
    constexpr T& operator[](std::size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr T operator[](std::size_t axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr T dot(const NBVector3T& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr NBVector3T cross(const NBVector3T& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr T lengthSquared() const { return dot(*this); }
    T length() const { return std::sqrt(lengthSquared()); }
    T distanceTo(const NBVector3T& v) const { return (*this - v).length(); }
    /// The unit vector in this direction; the zero vector stays zero.
    NBVector3T normalized() const
    {
        const T size = length();
        return size > 0 ? *this / size : NBVector3T();
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    /// Whether no component differs by more than `tolerance`.
    bool equals(const NBVector3T& v, T tolerance) const
    {
        return std::abs(x - v.x) <= tolerance && std::abs(y - v.y) <= tolerance && std::abs(z - v.z) <= tolerance;
    }

    constexpr NBVector3T operator-() const { return {-x, -y, -z}; }
    constexpr NBVector3T operator+(const NBVector3T& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr NBVector3T operator-(const NBVector3T& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr NBVector3T operator*(T factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr NBVector3T operator/(T divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    constexpr NBVector3T& operator+=(const NBVector3T& v) { return *this = *this + v; }
    constexpr NBVector3T& operator-=(const NBVector3T& v) { return *this = *this - v; }
    constexpr bool operator==(const NBVector3T&) const = default;
};

template <typename T>
constexpr NBVector3T<T> componentMin(const NBVector3T<T>& a, const NBVector3T<T>& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

template <typename T>
constexpr NBVector3T<T> componentMax(const NBVector3T<T>& a, const NBVector3T<T>& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

/// Four components; as a colour they are red, green, blue and a fourth byte that is no opacity (a scan keeps a point's
/// intensity there).
template <typename T>
struct NBVector4T
{
    T x{};
    T y{};
    T z{};
    T w{};

    constexpr NBVector4T() = default;
    constexpr NBVector4T(T xValue, T yValue, T zValue, T wValue) : x(xValue), y(yValue), z(zValue), w(wValue) {}

    constexpr bool operator==(const NBVector4T&) const = default;
};

using NBVector2f = NBVector2T<float>;
using NBVector2d = NBVector2T<double>;
using NBVector3f = NBVector3T<float>;
using NBVector3d = NBVector3T<double>;
using NBVector4f = NBVector4T<float>;
using NBVector4ub = NBVector4T<unsigned char>;

} // namespace Varnholt::Stratavox
