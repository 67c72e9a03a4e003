/*
 * Implements the box operations that must respect emptiness, which is a minimum above the maximum
 * on some axis rather than a flag.
 */
#include <nbexport/foundation/geometry/NBBox.h>

#include <nbexport/foundation/geometry/NBTransform.h>

namespace Varnholt::Stratavox {

std::array<NBVector3d, 8> NBBox::getCorners() const
{
    std::array<NBVector3d, 8> corners;
    // Corner 5 is binary 101: maximum X, minimum Y, maximum Z.
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i] = {(i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 4) ? m_max.z : m_min.z};
    return corners;
}

void NBBox::updateBounds(const NBBox& box)
{
    // A default box has its minimum at the largest double; taken as a point, that would stretch
    // `m_max` to it.
    if (box.isEmpty())
        return;
    updateBounds(box.m_min);
    updateBounds(box.m_max);
}

bool NBBox::intersect(const NBBox& other) const
{
    // The overlap of 0..2 and 2..5 is 2..2, which is not empty, so touching counts.
    return !NBBox(componentMax(m_min, other.m_min), componentMin(m_max, other.m_max)).isEmpty();
}

NBBox NBBox::getTransformed(const NBTransform& transform) const
{
    NBBox result;
    if (!isEmpty()) {
        // A rotation can make any corner the outermost, so transforming just the minimum and
        // maximum would not do.
        for (const NBVector3d& corner : getCorners())
            result.updateBounds(transform * corner);
    }
    return result;
}

NBBox NBBox::getExpanded(double margin) const
{
    const NBVector3d step(margin, margin, margin);
    // A negative margin shrinks the box and may empty it: 0..2 with -2 becomes 2..0.
    return isEmpty() ? *this : NBBox(m_min - step, m_max + step);
}

} // namespace Varnholt::Stratavox
