/*
 * Builds directions, rotations and circles on cross and dot products. The two-vector form of
 * `getNormalizedOrthogonalVector` falls back on the one-vector form, which also gives
 * `generateCircle` its first axis.
 */
#include <nbexport/foundation/geometry/VectorMath.h>

#include <nbexport/foundation/geometry/NBRotationMatrix.h>

#include <numbers>

namespace Varnholt::Stratavox::Math {

double angleBetween(const NBVector3d& a, const NBVector3d& b)
{
    // Both values carry the same factor, the product of the two lengths, which cancels in `atan2`,
    // so neither vector needs normalizing.
    const double sine = a.cross(b).length();
    const double cosine = a.dot(b);
    // A zero vector can give a cosine of -0, which atan2 takes for half a turn.
    return sine == 0 && cosine == 0 ? 0.0 : std::atan2(sine, cosine);
}

bool areParallel(const NBVector3d& a, const NBVector3d& b, double tolerance)
{
    return a.normalized().cross(b.normalized()).length() <= tolerance;
}

NBVector3d getNormalizedOrthogonalVector(const NBVector3d& v)
{
    if (v.x == 0 && v.y == 0)
        return {1, 0, 0};
    // The chosen pair holds a component that is not zero, so there is a length to divide by: (3,
    // 4, 0) gives (-4, 3, 0) / 5.
    return (std::abs(v.x) > std::abs(v.z) ? NBVector3d(-v.y, v.x, 0) : NBVector3d(0, -v.z, v.y)).normalized();
}

NBVector3d getNormalizedOrthogonalVector(const NBVector3d& a, const NBVector3d& b)
{
    constexpr double kParallelSine = 1e-10;
    // For nearly parallel vectors the cross product is mostly rounding error and its direction
    // means nothing.
    return areParallel(a, b, kParallelSine) ? getNormalizedOrthogonalVector(a) : a.cross(b).normalized();
}

NBVector3d rotatePoint(const NBVector3d& point, const NBVector3d& axis, const NBVector3d& center, double radians)
{
    return center + NBRotationMatrix::fromAxisAngle(axis, radians) * (point - center);
}

std::vector<NBVector3d> generateCircle(const NBVector3d& normal, double radius, int count)
{
    const NBVector3d u = getNormalizedOrthogonalVector(normal) * radius;
    const NBVector3d v = normal.normalized().cross(u);
    std::vector<NBVector3d> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        points.push_back(u * std::cos(angle) + v * std::sin(angle));
    }
    return points;
}

} // namespace Varnholt::Stratavox::Math
