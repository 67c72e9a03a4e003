#pragma once

#include <nbexport/engine/selection/ClipManagerNode.h>
#include <nbexport/project/readers/UnusableSelection.h>

namespace Varnholt::Stratavox {
class CnbpClipNode;
class CnbpGeometryVolumeFilter;
class CnbpMultiSpatialFilter;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

// Each of these throws `UnusableSelection` for a clip that cannot be evaluated, and does nothing for a null element.

/// Reads clips that decide which points are exported. A filter without any geometry makes them unusable.
void readClipManager(const CnbpMultiSpatialFilter* element, ClipManagerNode& manager);

/// Appends the clip, unless the element has no list of filters. Without any limit box its filters are not limited.
void readClipNode(const CnbpClipNode* element, std::vector<ClipNode>& clips);

/// Appends the filter to the clip's list for its kind. An octree has no such list and is passed over, with a log line.
void readGeometryVolumeFilter(const CnbpGeometryVolumeFilter* element, ClipNode& clip);

} // namespace Varnholt::Stratavox::Project
