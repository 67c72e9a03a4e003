#pragma once

#include <nbexport/foundation/geometry/NBLineSegment.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <limits>

namespace Varnholt::Stratavox {

/// An axis-aligned rectangle that includes its edges. By default it is empty and holds no point.
class NBBox2D
{
public:
    NBBox2D() = default;
    NBBox2D(const NBVector2d& min, const NBVector2d& max) : m_min(min), m_max(max) {}

    const NBVector2d& getMin() const { return m_min; }
    const NBVector2d& getMax() const { return m_max; }
    bool isEmpty() const { return !(m_min.x <= m_max.x && m_min.y <= m_max.y); }

    /// Grows to hold `box`.
    void updateBounds(const NBBox2D& box);

    bool pointInBox(const NBVector2d& p) const
    {
        return p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y;
    }
    /// Whether a point of `segment` lies in the rectangle.
    bool intersect(const NBLineSegment2d& segment) const;

    bool operator==(const NBBox2D&) const = default;

private:
    static constexpr double kHuge = std::numeric_limits<double>::max();

    NBVector2d m_min{kHuge, kHuge};
    NBVector2d m_max{-kHuge, -kHuge};
};

} // namespace Varnholt::Stratavox
