#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

namespace Varnholt::Stratavox::Sample {

/// Red, green and blue, 0 to 255.
using Color = NBVector3d;

/// The colour of the hall's floor, ceiling or wall at a spot, given the normal that points into the hall there.
Color paintAt(const NBVector3d& spot, const NBVector3d& normal);

} // namespace Varnholt::Stratavox::Sample
