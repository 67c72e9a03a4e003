/*
 * Implements the elementary volumes, each with a test for one point and a way to narrow itself to
 * a cell. A set of planes narrows plane by plane; the other shapes settle a cell entirely or stay
 * as they are. The factory functions turn missing planes, a negative radius or a null octree into
 * constant volumes, so the classes rely on valid input and should be created through them.
 */
#include <nbexport/engine/selection/SelectionShapes.h>

#include <nbexport/engine/selection/ClipManagerNode.h>
#include <nbexport/engine/selection/NBOctreeStructureVec.h>

#include <algorithm>

namespace Varnholt::Stratavox {
namespace {

class InsidePlanes final : public SelectionVolume::Shape
{
public:
    explicit InsidePlanes(std::vector<NBPlane> planes) : m_planes(std::move(planes)) {}

    bool contains(const NBVector3d& point, std::wstring_view /*scanId*/) const override
    {
        return std::all_of(m_planes.begin(), m_planes.end(),
                           [&](const NBPlane& plane) { return plane.distanceToPlane(point, true) >= 0; });
    }

    SelectionVolume within(const SelectionCell& cell) const override
    {
        // A plane with the whole cell on its inner side holds for all its points and is dropped;
        // one with the cell wholly outside empties the result. For a box of six planes and a cell
        // that crosses one face, a single plane remains to be tested per point.
        std::vector<NBPlane> crossing;
        for (const NBPlane& plane : m_planes) {
            const Overlap overlap = cell.overlapWithHalfSpace(plane);
            if (overlap == Overlap::None)
                return SelectionVolume::nothing();
            if (overlap == Overlap::Partial)
                crossing.push_back(plane);
        }
        return SelectionShapes::insidePlanes(std::move(crossing));
    }

private:
    std::vector<NBPlane> m_planes;
};

/// A shape without parts that a cell could settle one by one.
class WholeShape : public SelectionVolume::Shape, public std::enable_shared_from_this<WholeShape>
{
public:
    SelectionVolume within(const SelectionCell& cell) const final
    {
        const Overlap overlap = overlapWith(cell);
        // Hands out this same shape without a copy. shared_from_this needs an owning shared_ptr,
        // so derived shapes must be created with make_shared, as the factories do.
        if (overlap == Overlap::Partial)
            return SelectionVolume(shared_from_this());
        return overlap == Overlap::Whole ? SelectionVolume::everything() : SelectionVolume::nothing();
    }

private:
    // Whole and None replace the shape by a constant, after which no point test can correct them;
    // an implementation in doubt must answer Partial.
    virtual Overlap overlapWith(const SelectionCell& cell) const = 0;
};

class Sphere final : public WholeShape
{
public:
    Sphere(const NBVector3d& centre, double radius) : m_centre(centre), m_radius(radius) {}

    bool contains(const NBVector3d& point, std::wstring_view /*scanId*/) const override
    {
        // Squaring saves the root but loses the sign: a radius of -2 would act like 2, which is
        // why the factory turns negative radii away.
        return (point - m_centre).lengthSquared() <= m_radius * m_radius;
    }

private:
    Overlap overlapWith(const SelectionCell& cell) const override { return cell.overlapWithSphere(m_centre, m_radius); }

    NBVector3d m_centre;
    double m_radius;
};

class OctreeCells final : public WholeShape
{
public:
    explicit OctreeCells(std::shared_ptr<const NBOctreeStructureVec> octree) : m_octree(std::move(octree)) {}

    bool contains(const NBVector3d& point, std::wstring_view /*scanId*/) const override
    {
        return m_octree->contains(point);
    }

private:
    // The bounds enclose the cell, so Whole or None for them holds for the cell too. For a turned
    // cell they are larger, which can only cost an extra Partial.
    Overlap overlapWith(const SelectionCell& cell) const override { return m_octree->overlapWith(cell.getBounds()); }

    std::shared_ptr<const NBOctreeStructureVec> m_octree;
};

class Scans final : public WholeShape
{
public:
    // Sorted for the binary search in lists(); duplicates do no harm.
    explicit Scans(std::vector<std::wstring> ids) : m_ids(std::move(ids)) { std::sort(m_ids.begin(), m_ids.end()); }

    bool contains(const NBVector3d& /*point*/, std::wstring_view scanId) const override { return lists(scanId); }

private:
    Overlap overlapWith(const SelectionCell& cell) const override
    {
        // A cell belongs to one scan, so Partial cannot occur.
        return lists(cell.getScanId()) ? Overlap::Whole : Overlap::None;
    }

    bool lists(std::wstring_view scanId) const { return std::binary_search(m_ids.begin(), m_ids.end(), scanId); }

    std::vector<std::wstring> m_ids;
};

} // namespace

SelectionVolume SelectionShapes::insidePlanes(std::vector<NBPlane> planes)
{
    // Also reached from InsidePlanes::within when no plane is left to test, which lets the
    // enclosing volume see that the cell is settled.
    if (planes.empty())
        return SelectionVolume::everything();
    return SelectionVolume(std::make_shared<InsidePlanes>(std::move(planes)));
}

SelectionVolume SelectionShapes::nearPlane(const NBPlane& plane, double distance)
{
    // The two planes face each other across the given one. For z = 5, normal (0, 0, 1) and
    // distance -5, a `distance` of 2 gives z - 3 >= 0 and -z + 7 >= 0, so z from 3 to 7. A
    // negative `distance` leaves no point that meets both.
    return insidePlanes({NBPlane(plane.getNormal(), distance + plane.getDistance()),
                         NBPlane(-plane.getNormal(), distance - plane.getDistance())});
}

SelectionVolume SelectionShapes::prisms(const std::vector<alTriangleSelectionVolume>& volumes)
{
    std::vector<SelectionVolume> members;
    members.reserve(volumes.size());
    for (const alTriangleSelectionVolume& volume : volumes)
        members.push_back(insidePlanes(volume.planes));
    return SelectionVolume::unionOf(members);
}

SelectionVolume SelectionShapes::sphere(const NBVector3d& centre, double radius)
{
    // A radius of 0 still holds the centre itself; a NaN fails the comparison and gives nothing.
    return radius >= 0 ? SelectionVolume(std::make_shared<Sphere>(centre, radius)) : SelectionVolume::nothing();
}

SelectionVolume SelectionShapes::octreeCells(std::shared_ptr<const NBOctreeStructureVec> octree)
{
    return octree ? SelectionVolume(std::make_shared<OctreeCells>(std::move(octree))) : SelectionVolume::nothing();
}

SelectionVolume SelectionShapes::scans(std::vector<std::wstring> scanIds)
{
    // An empty list makes a shape that holds no point, but it becomes the constant nothing() only
    // once it is narrowed to a cell.
    return SelectionVolume(std::make_shared<Scans>(std::move(scanIds)));
}

} // namespace Varnholt::Stratavox
