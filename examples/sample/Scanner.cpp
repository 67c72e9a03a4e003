/*
 * Simulates the laser scanners: `SweepGrid` supplies directions in a scanner's own frame, and
 * `Scanner::measure` casts them as rays through the hall. `scanners` holds the fixed set-ups.
 */
#include <sample/Scanner.h>

#include <nbexport/foundation/geometry/VectorMath.h>

#include <numbers>

namespace Varnholt::Stratavox::Sample {

Scanner::Scanner(std::wstring scanName, const NBVector3d& spotInHall, const NBVector3d& degrees)
    : name(std::move(scanName)),
      rotationDegrees(degrees),
      pose(NBRotationMatrix::fromEulerDegrees(degrees), kHallOrigin + spotInHall)
{}

Echo Scanner::measure(const NBVector3d& direction) const
{
    // The pose is in survey coordinates but the hall's geometry starts at zero, so the origin
    // comes off again.
    Echo echo = castRay(pose.getTranslation() - kHallOrigin, pose.rotateOnly(direction));
    // A rotation's transpose is its inverse, which takes the normal back into the scanner's frame.
    echo.normal = pose.getRotation().getTransposed() * echo.normal;
    return echo;
}

const std::array<Scanner, 2>& scanners()
{
    static const std::array<Scanner, 2> setUps{Scanner(L"scan1", {8.5, 8.25, 1.625}, {0.4, -0.3, 55}),
                                               Scanner(L"scan2", {20.25, 9.5, 1.5}, {-0.5, 0.6, 140})};
    return setUps;
}

SweepGrid SweepGrid::holding(std::uint64_t cells)
{
    SweepGrid grid;
    // A grid has 2 * rows * rows cells: for 100 cells, 7 rows give only 98, so it takes 8 rows
    // with 128. Zero cells still give one row.
    while (grid.columns() * grid.rows < cells)
        ++grid.rows;
    return grid;
}

NBVector3d SweepGrid::direction(std::uint64_t column, std::uint64_t row) const
{
    using std::numbers::pi;
    // One step serves both angles, as twice as many columns span twice the angle.
    const double step = pi / static_cast<double>(rows);
    return Math::directionAt(pi - (static_cast<double>(column) + 0.5) * step,
                             pi / 2 - (static_cast<double>(row) + 0.5) * step);
}

} // namespace Varnholt::Stratavox::Sample
