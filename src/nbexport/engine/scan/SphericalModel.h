#pragma once

#include <cstdint>

namespace Varnholt::Stratavox {

/// One direction of a scanner's sweep, in radians. The step is negative where the angles fall.
struct SphericalAxis
{
    /// Zero unless the angles are sensible and make between 1 and 999,999 cells.
    std::uint64_t cellCount() const;
    /// The smaller of the two angles that bound a cell, brought into [-pi, pi]. For an axis that has cells.
    double gridAngle(std::uint64_t cell) const;

    double start = 0;
    double end = 0;
    double step = 0;
};

/// The grid of a structured scan, in the scanner's own frame. By default it is empty.
struct SphericalModel
{
    std::uint64_t columns() const { return azimuth.cellCount(); }
    std::uint64_t rows() const { return elevation.cellCount(); }

    SphericalAxis azimuth;
    SphericalAxis elevation;
};

} // namespace Varnholt::Stratavox
