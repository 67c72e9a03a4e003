#pragma once

#include <nbexport/engine/selection/SelectionNode.h>

namespace Varnholt::Stratavox {

/// Makes selections out of their records.
class alPointSelect
{
public:
    /// The points that a selection holds, in world coordinates: its shape, inverted if it says so, then narrowed by
    /// its limit planes, its list of scans and its clips.
    [[nodiscard]] static SelectionVolume createSelection(const SelectionNode& node);

    /// How many selections this process has made.
    [[nodiscard]] static int GetNumCreatedSelection();
};

} // namespace Varnholt::Stratavox
