#pragma once

#include <nbexport/foundation/geometry/NBBox.h>
#include <nbexport/foundation/geometry/NBPlane.h>
#include <nbexport/foundation/geometry/NBTransform.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <array>
#include <string_view>

namespace Varnholt::Stratavox {

/// How much of a cell a shape holds. `Partial` is always a safe answer: it leaves the decision to each point.
enum class Overlap
{
    None,
    Whole,
    Partial
};

/// The room taken by some points of one scan, usually a container: a box that stays tight when it is turned.
/// Every answer leaves a margin for rounding, so it never contradicts the test of a single point.
class SelectionCell
{
public:
    /// `scanId` must outlive the cell.
    SelectionCell(const NBBox& box, std::wstring_view scanId);

    [[nodiscard]] SelectionCell transformedBy(const NBTransform& transform) const;

    [[nodiscard]] std::wstring_view getScanId() const { return m_scanId; }

    /// An axis-aligned box around the cell and its margin.
    [[nodiscard]] NBBox getBounds() const;

    /// Against the inside of a plane, n.x + d >= 0.
    [[nodiscard]] Overlap overlapWithHalfSpace(const NBPlane& plane) const;
    [[nodiscard]] Overlap overlapWithSphere(const NBVector3d& centre, double radius) const;

private:
    /// How far n.x strays, within the cell and its margin, from its value at the centre; n is no longer than 1.
    [[nodiscard]] double reachAlong(const NBVector3d& normal) const;
    /// No point of the cell is farther than this from the origin.
    [[nodiscard]] double magnitude() const;

    NBVector3d m_centre;
    std::array<NBVector3d, 3> m_halfAxes;
    double m_margin = 0.0;
    std::wstring_view m_scanId;
};

} // namespace Varnholt::Stratavox
