/*
 * Derives a placed box's edge lengths and corners from its local box and its placement.
 */
#include <nbexport/foundation/geometry/NBOrientedBoundingBox.h>

namespace Varnholt::Stratavox {

NBVector3d NBOrientedBoundingBox::getSize() const
{
    const NBVector3d size = m_localBox.getSize();
    const NBVector3d scale = m_placement.getRotation().getScale();
    // A mirroring placement has a negative Z scale, which must not make an edge length negative.
    return {size.x * scale.x, size.y * scale.y, size.z * std::abs(scale.z)};
}

std::array<NBVector3d, 8> NBOrientedBoundingBox::getCorners() const
{
    std::array<NBVector3d, 8> corners = m_localBox.getCorners();
    for (NBVector3d& corner : corners)
        corner = m_placement * corner;
    return corners;
}

} // namespace Varnholt::Stratavox
