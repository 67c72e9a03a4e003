/*
 * Merges rectangles and clips a segment against one, axis by axis.
 */
#include <nbexport/foundation/geometry/NBBox2D.h>

namespace Varnholt::Stratavox {

void NBBox2D::updateBounds(const NBBox2D& box)
{
    // Minimum meets only minimum and maximum only maximum, so a default empty `box` changes
    // nothing without a check.
    m_min = {std::min(m_min.x, box.m_min.x), std::min(m_min.y, box.m_min.y)};
    m_max = {std::max(m_max.x, box.m_max.x), std::max(m_max.y, box.m_max.y)};
}

bool NBBox2D::intersect(const NBLineSegment2d& segment) const
{
    // Coordinates that are NaN, infinite or so far apart that the squared length overflows count
    // as no hit.
    if (isEmpty() || !std::isfinite(segment.lengthSquared()))
        return false;

    // The share of the segment that is still inside after cutting it to each pair of edges.
    double entry = 0.0;
    double exit = 1.0;
    const auto cutTo = [&](double from, double to, double low, double high) {
        // A segment that does not move along this axis would divide by zero; it is inside for its
        // whole length or not at all.
        if (from == to)
            return from >= low && from <= high;
        const double atLow = (low - from) / (to - from);
        const double atHigh = (high - from) / (to - from);
        // From -1 to 3 against 0..1, the shares are 0.25 and 0.5. The inner min and max make the
        // segment's direction irrelevant.
        entry = std::max(entry, std::min(atLow, atHigh));
        exit = std::min(exit, std::max(atLow, atHigh));
        return entry <= exit;
    };
    // Both calls narrow the same `entry` and `exit`, so the segment must be inside on both axes at
    // the same time.
    return cutTo(segment.start.x, segment.end.x, m_min.x, m_max.x) &&
           cutTo(segment.start.y, segment.end.y, m_min.y, m_max.y);
}

} // namespace Varnholt::Stratavox
