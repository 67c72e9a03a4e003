/*
 * Tells whether a whole cell lies inside, outside or across a plane or sphere, which can spare its
 * points a test each. A cell is a centre, three half axes and an error margin, and a transform
 * carries all of them along. The tests measure how far the cell reaches along a direction, margin
 * included, so that close cases come out as Partial.
 */
#include <nbexport/engine/selection/SelectionCell.h>

#include <cmath>

namespace Varnholt::Stratavox {
namespace {

/// What one step of arithmetic may be off by, as a share of the numbers involved; thousands of times the real error.
constexpr double kRelativeError = 1e-12;

/// No direction is stretched by more than this.
double largestStretch(const NBRotationMatrix& matrix)
{
    return matrix.getScale().length();
}

} // namespace

SelectionCell::SelectionCell(const NBBox& box, std::wstring_view scanId) : m_centre(box.getCenter()), m_scanId(scanId)
{
    for (std::size_t axis = 0; axis < m_halfAxes.size(); ++axis)
        m_halfAxes[axis][axis] = box.getSize()[axis] / 2;
    // Must follow the loop, since magnitude() reads the half axes. The 1.0 keeps the margin above
    // zero even for an empty box at the origin.
    m_margin = kRelativeError * (1.0 + magnitude());
}

SelectionCell SelectionCell::transformedBy(const NBTransform& transform) const
{
    SelectionCell cell = *this;
    cell.m_centre = transform * m_centre;
    // Half axes are differences between points, so the translation must not touch them.
    for (NBVector3d& halfAxis : cell.m_halfAxes)
        halfAxis = transform.rotateOnly(halfAxis);
    // The old margin is stretched with the cell and the error of this step is added, so a chain of
    // transforms accumulates its errors.
    cell.m_margin = largestStretch(transform.getRotation()) * m_margin + kRelativeError * cell.magnitude();
    return cell;
}

NBBox SelectionCell::getBounds() const
{
    const NBVector3d reach(reachAlong({1, 0, 0}), reachAlong({0, 1, 0}), reachAlong({0, 0, 1}));
    return {m_centre - reach, m_centre + reach};
}

Overlap SelectionCell::overlapWithHalfSpace(const NBPlane& plane) const
{
    const double height = plane.distanceToPlane(m_centre, true);
    const double reach = reachAlong(plane.getNormal());
    // Distances in the cell run from height - reach to height + reach: 5 and 2 give 3 to 7, hence
    // Whole, while 1 and 2 straddle zero. A NaN fails both comparisons and ends as Partial.
    if (height > reach)
        return Overlap::Whole;
    return height < -reach ? Overlap::None : Overlap::Partial;
}

Overlap SelectionCell::overlapWithSphere(const NBVector3d& centre, double radius) const
{
    const NBVector3d offset = m_centre - centre;
    const double slack = kRelativeError * offset.length();
    // Seen from the sphere's centre, no point of the cell is nearer than this difference: 10 - 3 =
    // 7 clears a radius of 5.
    if (offset.length() - reachAlong(offset.normalized()) > radius + slack)
        return Overlap::None;

    // The box only supplies the eight combinations of signs. The farthest point of a convex cell
    // is a corner, so eight corners inside prove the whole cell inside. The negated comparison
    // turns a NaN into Partial.
    for (const NBVector3d& signs : NBBox({-1, -1, -1}, {1, 1, 1}).getCorners()) {
        const NBVector3d corner = offset + m_halfAxes[0] * signs.x + m_halfAxes[1] * signs.y + m_halfAxes[2] * signs.z;
        if (!(corner.length() + m_margin + slack < radius))
            return Overlap::Partial;
    }
    return Overlap::Whole;
}

double SelectionCell::reachAlong(const NBVector3d& normal) const
{
    double reach = m_margin;
    for (const NBVector3d& halfAxis : m_halfAxes)
        reach += std::abs(normal.dot(halfAxis));
    return reach;
}

double SelectionCell::magnitude() const
{
    return m_centre.length() + m_halfAxes[0].length() + m_halfAxes[1].length() + m_halfAxes[2].length();
}

} // namespace Varnholt::Stratavox
