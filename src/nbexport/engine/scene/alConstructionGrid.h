#pragma once

#include <nbexport/foundation/geometry/NBTransform.h>

namespace Varnholt::Stratavox {

/// The grid that the host may draw in the scene to construct on.
struct alConstructionGrid
{
    NBTransform placement; ///< Takes the plane z = 0 to the grid's plane in the global frame.
    bool visible = false;

    void reset() { *this = {}; }
};

} // namespace Varnholt::Stratavox
