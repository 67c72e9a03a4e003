#pragma once

#include <nbexport/annotation/endpoints/NBEndpoint.h>
#include <nbexport/annotation/endpoints/SnapFrame.h>

#include <algorithm>
#include <array>

/// How project files number the kinds of endpoint and the snap settings, for loading and saving alike.
namespace Varnholt::Stratavox::Project::InFile {

inline constexpr int kCoordinateEndpoint = 1;
inline constexpr int kCylinderEndpoint = 2;

// The values in the order of the words that project files have for them. The elements count those from 1.
inline constexpr std::array kSnapModes{SnapMode::Axis, SnapMode::Plane, SnapMode::Automatic};
inline constexpr std::array kSnapAxes{SnapAxis::X, SnapAxis::Y, SnapAxis::Z};
inline constexpr std::array kCylinderSnapModes{Annotation::CylinderSnapMode::Center,
                                               Annotation::CylinderSnapMode::Outer};

/// 0 for a value that has no word.
template <typename Value, std::size_t kCount>
int numberOf(const std::array<Value, kCount>& values, Value value)
{
    const auto* const found = std::find(values.begin(), values.end(), value);
    return found != values.end() ? static_cast<int>(found - values.begin()) + 1 : 0;
}

/// `fallback` for a number that has no word.
template <typename Value, std::size_t kCount>
Value valueAt(const std::array<Value, kCount>& values, int number, Value fallback)
{
    return number >= 1 && number <= std::ssize(values) ? values[number - 1] : fallback;
}

} // namespace Varnholt::Stratavox::Project::InFile
