/*
 * Computes the colour of a spot on the hall's inner surface from its position and the normal
 * there. `paintAt` picks one of six surface functions by the normal, and each of them builds its
 * pattern from the two coordinates that vary over its surface. `phase` folds a coordinate into one
 * period of a repeating pattern, and `isBetween` cuts bands out of it. Nothing is stored between
 * calls, so the same spot gets the same colour each time.
 */
#include <sample/Paint.h>

#include <array>
#include <string_view>

namespace Varnholt::Stratavox::Sample {
namespace {

constexpr Color kPlaster{235, 230, 215};

// The top row comes first. All rows need the length of the first, since `northWallAt` checks
// columns against that one alone.
constexpr std::array<std::string_view, 7> kSign{
    "#   #  ###  #     #        #####", //
    "#   # #   # #     #            #", //
    "#   # #   # #     #           # ", //
    "##### ##### #     #          #  ", //
    "#   # #   # #     #         #   ", //
    "#   # #   # #     #         #   ", //
    "#   # #   # ##### #####     #   ",
};

bool isBetween(double value, double low, double high)
{
    return value >= low && value < high;
}

/// How far `value` lies into a pattern that repeats.
double phase(double value, double period)
{
    // `floor` rounds down for negative values too, so the result starts at 0 on both sides of the
    // origin: -0.5 with period 2 gives 1.5.
    return value - period * std::floor(value / period);
}

Color floorAt(double x, double y)
{
    if (isBetween(y, 6.9, 7.1) || isBetween(y, 10.9, 11.1))
        return {240, 200, 40};
    return (phase(x, 4) < 2) == (phase(y, 4) < 2) ? Color{150, 150, 150} : Color{120, 122, 126};
}

Color ceilingAt(double x, double y)
{
    const bool isLamp = isBetween(phase(x, 6), 2, 4) && isBetween(phase(y, 6), 2.6, 3.4);
    return isLamp ? Color{255, 255, 255} : Color{165, 170, 180};
}

Color northWallAt(double x, double z)
{
    constexpr double kDot = 0.4;
    const double column = (x - 9) / kDot;
    // Rows count downwards while z counts upwards: z = 6.0 gives 0.5, the top row.
    const double row = (6.2 - z) / kDot;
    // The range checks must stay before the lookup: they keep both indices inside the sign.
    const bool isLetter = isBetween(row, 0, kSign.size()) && isBetween(column, 0, kSign[0].size()) &&
                          kSign[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#';
    return isLetter ? Color{25, 45, 110} : kPlaster;
}

Color southWallAt(double x, double z)
{
    const bool isWindow = isBetween(phase(x, 5), 1, 4) && isBetween(z, 3, 6);
    return isWindow ? Color{150, 205, 250} : kPlaster;
}

Color eastWallAt(double y, double z)
{
    if (!isBetween(y, 6.5, 11.5) || z > 5)
        return kPlaster;
    return phase(z, 0.5) < 0.06 ? Color{20, 55, 130} : Color{40, 95, 200};
}

Color westWallAt(double y, double z)
{
    // Every second course, 0.4 high, is shifted by half a brick: at z = 0.5 the upright joint is
    // at y = 0.5 instead of 0.
    const double offset = phase(z, 0.8) < 0.4 ? 0 : 0.5;
    const bool isJoint = phase(z, 0.4) < 0.04 || phase(y + offset, 1) < 0.04;
    return isJoint ? kPlaster : Color{185, 90, 65};
}

} // namespace

Color paintAt(const NBVector3d& spot, const NBVector3d& normal)
{
    // The comparisons with zero are exact, so normals must lie along an axis; the slightest z
    // makes a wall count as floor or ceiling.
    if (normal.z != 0)
        return normal.z > 0 ? floorAt(spot.x, spot.y) : ceilingAt(spot.x, spot.y);
    if (normal.y != 0)
        return normal.y > 0 ? southWallAt(spot.x, spot.z) : northWallAt(spot.x, spot.z);
    return normal.x > 0 ? westWallAt(spot.y, spot.z) : eastWallAt(spot.y, spot.z);
}

} // namespace Varnholt::Stratavox::Sample
