#pragma once

#include <sample/Hall.h>

#include <nbexport/foundation/geometry/NBTransform.h>

#include <array>
#include <cstdint>
#include <string>

namespace Varnholt::Stratavox::Sample {

/// A laser scanner set up in the hall.
struct Scanner
{
    Scanner(std::wstring scanName, const NBVector3d& spotInHall, const NBVector3d& degrees);

    /// What the scanner measures along a unit direction. Direction and normal are in the scanner's own frame.
    Echo measure(const NBVector3d& direction) const;

    std::wstring name;          ///< The base name of its files.
    NBVector3d rotationDegrees; ///< About X, then Y, then Z.
    NBTransform pose;           ///< From the scanner's own frame to survey (world) coordinates.
};

/// The survey's two set-ups, both turned and slightly out of level.
const std::array<Scanner, 2>& scanners();

/// The directions that a scanner sweeps: square cells over the whole sphere, laid out as in a panorama. Column 0
/// starts at azimuth +pi and the columns turn clockwise seen from above; row 0 is at the top.
struct SweepGrid
{
    /// The smallest grid with at least `cells` cells.
    static SweepGrid holding(std::uint64_t cells);

    std::uint64_t columns() const { return 2 * rows; }
    /// The unit vector through a cell's centre.
    NBVector3d direction(std::uint64_t column, std::uint64_t row) const;

    std::uint64_t rows = 1;
};

} // namespace Varnholt::Stratavox::Sample
