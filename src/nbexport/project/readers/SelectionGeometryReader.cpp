/*
 * Converts the geometry of stored selections, such as planes, prisms and octree cells, into the
 * engine's types. Planes pass through finitePlane, so a plane with an infinite or undefined number
 * is refused. Rectangles are read as lassos with a further check on their number of prisms.
 * Unusable input surfaces as an UnusableSelection exception, not as a return code.
 */
#include <nbexport/project/readers/SelectionGeometryReader.h>

#include <nbexport/codec/Inflate.h>
#include <nbexport/engine/selection/SelectionNode.h>
#include <nbexport/foundation/text/Base64.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/projectfile/elements/ElementValues.h>
#include <nbexport/projectfile/elements/SelectionElements.h>

#include <cmath>
#include <utility>

namespace Varnholt::Stratavox::Project {
namespace {

/// The three planes that meet in each corner of a prism.
constexpr std::array<std::array<std::size_t, 3>, alTriangleSelectionVolume::kCornerCount> kCornerPlanes{
    {{0, 2, 3}, {0, 3, 4}, {0, 4, 2}, {1, 2, 3}, {1, 3, 4}, {1, 4, 2}}};

// A zero normal passes here. readPlaneInfo tests for it separately.
NBPlane finitePlane(const NBVector3d& normal, double distance)
{
    if (!normal.isFinite() || !std::isfinite(distance))
        throw UnusableSelection("a plane is not finite");
    return {normal, distance};
}

std::vector<std::uint32_t> readCellCodes(const CnbpOctreeInfo& element)
{
    const std::vector<std::uint8_t> packed = decodeBase64(wideToUtf8(element.getData()));
    const std::size_t size = element.getElementNumber() * sizeof(std::uint32_t);
    // The announced count is held against the most the packed bytes could inflate to, before
    // memory is reserved for it. 1000 cells need 4000 bytes, so a few packed bytes cannot justify
    // an arbitrarily large vector.
    if (size > packed.size() * kLargestInflateRatio)
        throw UnusableSelection("an octree announces more cells than its data can hold");

    std::vector<std::uint32_t> codes(element.getElementNumber());
    try {
        // With no packed bytes the check above has let only a count of zero through, so there is
        // nothing to inflate. Otherwise the bytes land directly in the integers, in the machine's
        // own byte order.
        if (!packed.empty())
            inflateBuffer(packed.data(), packed.size(), codes.data(), size);
    } catch (const char* problem) {
        // The inflater throws a plain C string. Wrapping it leaves callers a single exception type
        // to catch.
        throw UnusableSelection(std::string("the data of an octree is damaged: ") + problem);
    }
    return codes;
}

} // namespace

NBPlane readPlane(const CnbpPlane& element)
{
    return finitePlane(vectorOf(&element), element.getD());
}

void readPlaneList(const CnbpPlaneList* element, std::vector<NBPlane>& planes)
{
    for (const CnbpPlane* plane : required(element, "PlaneList").eachPlane())
        planes.push_back(readPlane(*plane));
}

std::vector<NBPlane> readBoundingPlanes(const CnbpPlaneList* element)
{
    std::vector<NBPlane> planes;
    readPlaneList(element, planes);
    if (planes.empty())
        throw UnusableSelection("a multi-plane selection has no plane");
    return planes;
}

void readPlaneInfo(const CnbpPlaneInfo* element, NBPlane& plane, double& distance)
{
    const CnbpPlaneInfo& info = required(element, "PlaneInfo");
    // Two distances are stored: getPlaneDistance belongs to the plane itself, getDistance goes to
    // the separate output.
    plane = finitePlane({info.getPlaneX(), info.getPlaneY(), info.getPlaneZ()}, info.getPlaneDistance());
    distance = info.getDistance();
    if (plane.getNormal() == NBVector3d() || !std::isfinite(distance))
        throw UnusableSelection("a plane selection has no normal or no finite distance");
}

// Solves n·x + d = 0 for three planes at once. For x = 2, y = 3 and z = 4 the distances are -2, -3
// and -4, the sum is (-2,-3,-4), the triple product is 1 and the result is (2,3,4). The normals
// must be linearly independent, or the divisor is zero.
NBVector3d intersectThreePlanes(const NBPlane& first, const NBPlane& second, const NBPlane& third)
{
    const NBVector3d& n1 = first.getNormal();
    const NBVector3d& n2 = second.getNormal();
    const NBVector3d& n3 = third.getNormal();
    const NBVector3d sum =
        n2.cross(n3) * first.getDistance() + n3.cross(n1) * second.getDistance() + n1.cross(n2) * third.getDistance();
    return -sum / n1.dot(n2.cross(n3));
}

void readTriangleVolume(const CnbpVolume* element, alTriangleSelectionVolume& volume)
{
    std::vector<NBPlane>& planes = volume.planes;
    planes.clear();
    for (const CnbpPlane* plane : required(required(element, "Volume").getPlanes(), "Planes").eachPlane())
        planes.push_back(readPlane(*plane));
    // kCornerPlanes uses plane indices up to 4, so five planes must exist before the corners are
    // computed. Further planes are kept.
    if (planes.size() < alTriangleSelectionVolume::kPlaneCount)
        throw UnusableSelection("a prism has fewer than five planes");

    const CnbpPoints* points = element->getPoints();
    // Stored corners are used only if all six are there, so stored and computed ones are not
    // mixed. cmp_greater_equal keeps a negative count from turning into a huge unsigned one.
    const bool listsCorners =
        points != nullptr && std::cmp_greater_equal(points->getPositionCount(), kCornerPlanes.size());
    for (std::uint32_t i = 0; i < kCornerPlanes.size(); ++i) {
        const auto [a, b, c] = kCornerPlanes[i];
        // Planes 0 and 1 are the two ends and 2 to 4 the sides, so corners i and i + 3 lie on the
        // same side edge: corner 0 takes planes 0, 2, 3 and corner 3 takes 1, 2, 3.
        volume.corners[i] =
            listsCorners ? vectorOf(points->getPositionAt(i)) : intersectThreePlanes(planes[a], planes[b], planes[c]);
    }
}

std::vector<alTriangleSelectionVolume> readLassoVolumes(const CnbpVolumeInfo* element)
{
    std::vector<alTriangleSelectionVolume> volumes;
    for (const CnbpVolume* volume :
         required(required(element, "VolumeInfo").getVolumeLists(), "VolumeLists").eachVolume())
        readTriangleVolume(volume, volumes.emplace_back());
    return volumes;
}

std::vector<alTriangleSelectionVolume> readRectangleVolumes(const CnbpVolumeInfo* element)
{
    std::vector<alTriangleSelectionVolume> volumes = readLassoVolumes(element);
    // More than two prisms are accepted and all are returned.
    if (volumes.size() < RectangleSelectionNode::kVolumeCount)
        throw UnusableSelection("a rectangle has fewer than two prisms");
    return volumes;
}

NBOctreeStructureVec readOctree(const CnbpOctreeInfo* element)
{
    const CnbpOctreeInfo& info = required(element, "OctreeInfo");
    const NBVector3d min(info.getMinX(), info.getMinY(), info.getMinZ());
    // The size is tested for being finite as well, because a NaN would pass the comparison with
    // zero.
    if (!min.isFinite() || !std::isfinite(info.getSize()) || info.getSize() <= 0)
        throw UnusableSelection("an octree has no finite corner or no cell size");
    return {NBMortonCodeHelper(min, info.getSize(), info.getMaxDepth()), info.getMaxDepth(), readCellCodes(info)};
}

} // namespace Varnholt::Stratavox::Project
