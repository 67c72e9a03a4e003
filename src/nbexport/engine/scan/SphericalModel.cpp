#include <nbexport/engine/scan/SphericalModel.h>

#include <cmath>
#include <numbers>

namespace Varnholt::Stratavox {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCellLimit = 1'000'000;
/// Far beyond any sweep, yet few enough turns to take them off one by one.
constexpr double kLargestAngle = 1000;

bool isSensible(double angle)
{
    return std::abs(angle) <= kLargestAngle;
}

} // namespace

std::uint64_t SphericalAxis::cellCount() const
{
    if (!isSensible(start) || !isSensible(end) || !isSensible(step) || step == 0)
        return 0;
    const double count = std::ceil((end - start) / step);
    return count >= 1 && count < kCellLimit ? static_cast<std::uint64_t>(count) : 0;
}

double SphericalAxis::gridAngle(std::uint64_t cell) const
{
    double angle = static_cast<double>(step > 0 ? cell : cell + 1) * step + start;
    while (angle > kPi)
        angle -= 2 * kPi;
    while (angle < -kPi)
        angle += 2 * kPi;
    return angle;
}

} // namespace Varnholt::Stratavox
