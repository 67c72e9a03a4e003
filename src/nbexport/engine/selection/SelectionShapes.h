#pragma once

#include <nbexport/engine/selection/SelectionVolume.h>

#include <memory>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

class NBOctreeStructureVec;
struct alTriangleSelectionVolume;

/// The elementary volumes. All but the cells of an octree include their whole boundary.
namespace SelectionShapes {

/// The points with n.x + d >= 0 for every plane.
[[nodiscard]] SelectionVolume insidePlanes(std::vector<NBPlane> planes);

/// The points at most `distance` from the plane, on either side.
[[nodiscard]] SelectionVolume nearPlane(const NBPlane& plane, double distance);

/// The points inside any of the prisms.
[[nodiscard]] SelectionVolume prisms(const std::vector<alTriangleSelectionVolume>& volumes);

[[nodiscard]] SelectionVolume sphere(const NBVector3d& centre, double radius);

[[nodiscard]] SelectionVolume octreeCells(std::shared_ptr<const NBOctreeStructureVec> octree);

/// The points of these scans, wherever they lie.
[[nodiscard]] SelectionVolume scans(std::vector<std::wstring> scanIds);

} // namespace SelectionShapes
} // namespace Varnholt::Stratavox
