#pragma once

#include <nbexport/codec/RgbImage.h>
#include <nbexport/engine/scan/SphericalModel.h>

namespace Varnholt::Stratavox {

/// The pixels of a structured scan, one per grid cell, in the orientation of the scan's own colour image.
struct SphericalDataContainer
{
    SphericalModel model;
    RgbImage image; ///< Never larger than the grid, but possibly smaller; empty for a scan without colour.
};

} // namespace Varnholt::Stratavox
