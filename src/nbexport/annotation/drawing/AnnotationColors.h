#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>

namespace Varnholt::Stratavox::Project::AnnotationColor {

inline constexpr NBVector4f kLine{0.9F, 0.9F, 0.9F, 1.0F};
inline constexpr NBVector4f kText{0.9F, 0.9F, 0.9F, 1.0F};
inline constexpr NBVector4f kBackground{0.0F, 0.0F, 0.0F, 0.75F};
inline constexpr NBVector4f kHighlightedBackground{0.0F, 0.375F, 0.75F, 0.75F};
inline constexpr NBVector4f kCylinder{0.5F, 0.8F, 0.3F, 1.0F};
inline constexpr NBVector4f kFixedFrame{1.0F, 1.0F, 0.4F, 1.0F};
/// X, Y and Z.
inline constexpr std::array<NBVector4f, 3> kAxes{
    {{1.0F, 0.3F, 0.3F, 1.0F}, {0.45F, 0.75F, 0.25F, 1.0F}, {0.3F, 0.7F, 1.0F, 1.0F}}};

constexpr NBVector4f background(bool highlighted)
{
    return highlighted ? kHighlightedBackground : kBackground;
}

} // namespace Varnholt::Stratavox::Project::AnnotationColor
