#include <nbexport/engine/scene/alCamera.h>

#include <algorithm>
#include <cmath>

namespace Varnholt::Stratavox {
namespace {

/// Stands in for the depth of a point that lies level with the eye.
constexpr double kSmallestDepth = 1e-9;

/// Near enough for the square of a distance on the screen to fit a float. What is not a number ends up far outside too.
float toPixel(double coordinate)
{
    constexpr double kFarthest = 1e15;
    return static_cast<float>(std::isnan(coordinate) ? kFarthest : std::clamp(coordinate, -kFarthest, kFarthest));
}

} // namespace

void alCamera::setCameraSize(int width, int height)
{
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
}

NBVector2f alCamera::projectCamera(const NBVector3d& point, bool yDown) const
{
    const NBVector3d eye = getCameraTransform() * point;
    const NBVector4T<double> clip = getProjectionMatrix() * NBVector4T<double>(eye.x, eye.y, eye.z, 1.0);
    const double depth = std::abs(clip.w) < kSmallestDepth ? kSmallestDepth : clip.w;
    const double x = (clip.x / depth * 0.5 + 0.5) * m_width;
    const double y = (clip.y / depth * 0.5 + 0.5) * m_height;
    return {toPixel(x), toPixel(yDown ? m_height - 1 - y : y)};
}

} // namespace Varnholt::Stratavox
