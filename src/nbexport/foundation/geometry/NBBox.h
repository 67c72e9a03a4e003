#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <algorithm>
#include <array>
#include <limits>

namespace Varnholt::Stratavox {

class NBTransform;

/// An axis-aligned box that includes its faces. By default it is empty: it holds no point, meets no box, and has the
/// size zero. A box around a single point has the size zero too, but is not empty.
class NBBox
{
public:
    NBBox() = default;
    NBBox(const NBVector3d& min, const NBVector3d& max) : m_min(min), m_max(max) {}
    /// A cube with edges of length `size`.
    NBBox(const NBVector3d& center, double size)
        : m_min(center - NBVector3d(size, size, size) / 2), m_max(center + NBVector3d(size, size, size) / 2)
    {}

    const NBVector3d& getMin() const { return m_min; }
    const NBVector3d& getMax() const { return m_max; }
    NBVector3d getCenter() const { return isEmpty() ? NBVector3d() : (m_min + m_max) / 2; }
    NBVector3d getSize() const { return isEmpty() ? NBVector3d() : m_max - m_min; }
    double getLongestSide() const
    {
        const NBVector3d size = getSize();
        return std::max({size.x, size.y, size.z});
    }
    /// Bits 0, 1 and 2 of a corner's index choose the maximum along X, Y and Z.
    std::array<NBVector3d, 8> getCorners() const;
    bool isEmpty() const { return !(m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z); }

    void clear() { *this = {}; }
    /// Grows to hold `point`.
    void updateBounds(const NBVector3d& point)
    {
        m_min = componentMin(m_min, point);
        m_max = componentMax(m_max, point);
    }
    /// Grows to hold `box`.
    void updateBounds(const NBBox& box);

    bool pointInBox(const NBVector3d& p) const
    {
        return p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y && p.z >= m_min.z && p.z <= m_max.z;
    }
    /// Whether the boxes share a point; touching counts.
    bool intersect(const NBBox& other) const;

    /// The box around this one's transformed corners.
    NBBox getTransformed(const NBTransform& transform) const;
    /// This box with every face moved outwards by `margin`.
    NBBox getExpanded(double margin) const;

    bool operator==(const NBBox&) const = default;

private:
    static constexpr double kHuge = std::numeric_limits<double>::max();

    NBVector3d m_min{kHuge, kHuge, kHuge};
    NBVector3d m_max{-kHuge, -kHuge, -kHuge};
};

} // namespace Varnholt::Stratavox
