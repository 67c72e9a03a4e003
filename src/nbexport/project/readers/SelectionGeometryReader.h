#pragma once

#include <nbexport/engine/selection/ClipManagerNode.h>
#include <nbexport/engine/selection/NBOctreeStructureVec.h>
#include <nbexport/project/readers/UnusableSelection.h>

namespace Varnholt::Stratavox {
class CnbpOctreeInfo;
class CnbpPlane;
class CnbpPlaneInfo;
class CnbpPlaneList;
class CnbpVolume;
class CnbpVolumeInfo;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

// The geometry that selections and clips share. Every reader throws `UnusableSelection` when its element is null,
// incomplete, or holds a number that is not finite. Planes and prisms beyond the usual number all count.

NBPlane readPlane(const CnbpPlane& element);
/// Appends the planes.
void readPlaneList(const CnbpPlaneList* element, std::vector<NBPlane>& planes);
/// The planes of a multi-plane selection or filter, of which there must be at least one.
std::vector<NBPlane> readBoundingPlanes(const CnbpPlaneList* element);
void readPlaneInfo(const CnbpPlaneInfo* element, NBPlane& plane, double& distance);

/// The point that lies on all three planes. It is not finite when there is no single such point.
NBVector3d intersectThreePlanes(const NBPlane& first, const NBPlane& second, const NBPlane& third);
/// The corners are worked out from the planes unless the element lists all six.
void readTriangleVolume(const CnbpVolume* element, alTriangleSelectionVolume& volume);
std::vector<alTriangleSelectionVolume> readLassoVolumes(const CnbpVolumeInfo* element);
std::vector<alTriangleSelectionVolume> readRectangleVolumes(const CnbpVolumeInfo* element);

NBOctreeStructureVec readOctree(const CnbpOctreeInfo* element);

} // namespace Varnholt::Stratavox::Project
