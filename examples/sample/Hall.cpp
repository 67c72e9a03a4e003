/*
 * Finds what a ray meets in the hall by testing it against simple shapes. The shell comes first
 * and always yields a finite range; each block and round then replaces the hit only if it is
 * nearer. The last hit is shaded into a colour and an echo strength. All coordinates are the
 * hall's own, and the origin must lie inside the hall but outside every shape, since the tests do
 * not look for a way out of one.
 */
#include <sample/Hall.h>

#include <sample/Paint.h>

#include <array>
#include <limits>

namespace Varnholt::Stratavox::Sample {
namespace {

// A box along the axes; each component of min must be below that of max.
struct Block
{
    NBVector3d min;
    NBVector3d max;
    Color color;
};

/// A ball, or a pillar from floor to ceiling if its height is left out of the distance.
struct Round
{
    NBVector3d center;
    double radius;
    bool isPillar;
    Color color;
};

constexpr Color kSteel{70, 130, 110};
constexpr Color kWood{190, 140, 80};
constexpr Color kConcrete{205, 205, 195};

constexpr std::array<Block, 10> kBlocks{{
    {{0, 13, 0}, {4, 18, 2.5}, kSteel},
    {{4, 15.5, 0}, {4.8, 18, 2.0}, kSteel},
    {{4.8, 15.5, 0}, {5.6, 18, 1.5}, kSteel},
    {{5.6, 15.5, 0}, {6.4, 18, 1.0}, kSteel},
    {{6.4, 15.5, 0}, {7.2, 18, 0.5}, kSteel},
    {{24, 1, 0}, {26, 3, 1.6}, kWood},
    {{24.4, 1.3, 1.6}, {25.6, 2.5, 2.6}, {215, 170, 105}},
    {{26.6, 1.5, 0}, {28.6, 4.5, 1.2}, {160, 115, 65}},
    {{12, 0, 0}, {17, 1, 0.9}, {90, 95, 110}},
    {{17.5, 0, 6.7}, {18.1, 18, 7.3}, {240, 190, 30}},
}};

constexpr std::array<Round, 5> kRounds{{
    {{26.5, 14.5, 1.8}, 1.8, false, {200, 45, 40}},
    {{10, 4, 0}, 0.3, true, kConcrete},
    {{10, 12, 0}, 0.3, true, kConcrete},
    {{22, 4, 0}, 0.3, true, kConcrete},
    {{22, 12, 0}, 0.3, true, kConcrete},
}};

struct Ray
{
    NBVector3d origin;
    NBVector3d direction;
    // A zero component gives an infinity, which the tests rely on: a ray parallel to a pair of
    // faces then never reaches them.
    NBVector3d inverse; ///< Of each component of the direction.

    NBVector3d at(double range) const { return origin + direction * range; }
};

struct Hit
{
    double range = std::numeric_limits<double>::infinity();
    NBVector3d normal;
    Color color;
};

NBVector3d faceNormal(const Ray& ray, std::size_t axis)
{
    NBVector3d normal;
    // The side that faces the ray: travelling towards +x, it meets a face whose normal is -x.
    normal[axis] = std::signbit(ray.direction[axis]) ? 1 : -1;
    return normal;
}

Hit hitShell(const Ray& ray)
{
    Hit hit;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Only the face ahead can be hit on each axis. The sign bit also tells -0 from +0, so that
        // a parallel ray gets a range of plus infinity, not minus.
        const double face = std::signbit(ray.direction[axis]) ? 0 : kHallSize[axis];
        if (const double range = (face - ray.origin[axis]) * ray.inverse[axis]; range < hit.range)
            hit = {range, faceNormal(ray, axis), {}};
    }
    hit.color = paintAt(ray.at(hit.range), hit.normal);
    return hit;
}

void keepNearer(Hit& hit, const Ray& ray, const Block& block)
{
    double entry = 0;
    // Starting from the current hit makes a block behind it fail the final test.
    double exit = hit.range;
    std::size_t entryAxis = 0;
    for (std::size_t axis = 0; axis < 3 && entry < exit; ++axis) {
        // The ray is inside the box while it is between both faces on all three axes, so the
        // latest entry and the earliest exit count. From (20, 2, 1) along +x, the crate from x =
        // 24 to 26 gives entry 4 and exit 6, and the other axes set no limit.
        const double toMin = (block.min[axis] - ray.origin[axis]) * ray.inverse[axis];
        const double toMax = (block.max[axis] - ray.origin[axis]) * ray.inverse[axis];
        if (std::min(toMin, toMax) > entry) {
            entry = std::min(toMin, toMax);
            entryAxis = axis;
        }
        exit = std::min(exit, std::max(toMin, toMax));
    }
    if (entry < exit)
        hit = {entry, faceNormal(ray, entryAxis), block.color};
}

void keepNearer(Hit& hit, const Ray& ray, const Round& round)
{
    // Dropping z turns the ball test into one for an endless upright cylinder, and makes a
    // pillar's normal horizontal.
    const auto radial = [&](const NBVector3d& v) { return NBVector3d(v.x, v.y, round.isPillar ? 0 : v.z); };
    const NBVector3d toCenter = radial(round.center - ray.origin);
    const NBVector3d direction = radial(ray.direction);
    const double along = toCenter.dot(direction);
    const double discriminant =
        along * along - direction.lengthSquared() * (toCenter.lengthSquared() - round.radius * round.radius);
    // The centre is behind, or the ray misses. A vertical ray has no radial direction, so along is
    // 0 and the division below is never reached.
    if (along <= 0 || discriminant <= 0)
        return;
    // The smaller root is the near side. From (20, 4) along +x to the pillar at (22, 4), along is
    // 2 and the discriminant 0.09, so the range is 1.7.
    if (const double range = (along - std::sqrt(discriminant)) / direction.lengthSquared(); range < hit.range)
        hit = {range, radial(ray.at(range) - round.center).normalized(), round.color};
}

} // namespace

Echo castRay(const NBVector3d& origin, const NBVector3d& direction)
{
    const Ray ray{origin, direction, {1 / direction.x, 1 / direction.y, 1 / direction.z}};
    Hit hit = hitShell(ray);
    for (const Block& block : kBlocks)
        keepNearer(hit, ray, block);
    for (const Round& round : kRounds)
        keepNearer(hit, ray, round);

    // The light is fixed, so both scanners see a spot in the same colour; the laser's echo fades at a flat angle.
    constexpr NBVector3d kTowardsLight{-0.36, -0.48, 0.8};
    // The light vector has unit length, so the factor stays within 0.6 to 1 and cannot push a
    // colour past 255. The floor gets 0.96, the ceiling 0.64.
    const double light = 0.8 + 0.2 * hit.normal.dot(kTowardsLight);
    const double reflectance = (hit.color.x + hit.color.y + hit.color.z) / (3 * 255);
    // The normal faces the ray, so this is 1 for a head-on hit and nears 0 at a grazing one, where
    // 0.4 of the reflectance is left.
    const double incidence = -hit.normal.dot(direction);
    return {hit.range, hit.normal, NBVector3T<unsigned char>(hit.color * light),
            static_cast<float>(reflectance * (0.4 + 0.6 * incidence))};
}

} // namespace Varnholt::Stratavox::Sample
