#pragma once

#include <nbexport/foundation/geometry/NBBox.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <array>

namespace Varnholt::Stratavox {

/// A box in any orientation: an axis-aligned box in a frame of its own, and the transform that places that frame.
/// By default it is empty.
class NBOrientedBoundingBox
{
public:
    NBOrientedBoundingBox() = default;
    explicit NBOrientedBoundingBox(const NBBox& localBox, const NBTransform& placement = {})
        : m_localBox(localBox), m_placement(placement)
    {}

    const NBBox& getLocalBox() const { return m_localBox; }
    const NBTransform& getPlacement() const { return m_placement; }
    bool isEmpty() const { return m_localBox.isEmpty(); }

    /// The lengths of the edges along the box's own three axes.
    NBVector3d getSize() const;
    /// In the order of `NBBox::getCorners`.
    std::array<NBVector3d, 8> getCorners() const;
    /// The axis-aligned box around it.
    NBBox getBounds() const { return m_localBox.getTransformed(m_placement); }
    NBOrientedBoundingBox getTransformed(const NBTransform& transform) const
    {
        return NBOrientedBoundingBox(m_localBox, transform * m_placement);
    }

private:
    NBBox m_localBox;
    NBTransform m_placement;
};

} // namespace Varnholt::Stratavox
