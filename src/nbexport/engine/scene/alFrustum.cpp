#include <nbexport/engine/scene/alFrustum.h>

#include <nbexport/engine/scene/NBProjection.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <algorithm>

namespace Varnholt::Stratavox {

alFrustum::alFrustum(const NBProjection& projection, const NBTransform& cameraTransform)
{
    // A point is seen where -w <= x, y, z <= w in clip coordinates; each of these six bounds is a plane.
    const NBTransform eyeToGlobal = cameraTransform.getInverse();
    const NBProjection::Row& w = projection.getRow(3);
    for (std::size_t index = 0; index < m_planes.size(); ++index) {
        const NBProjection::Row& axis = projection.getRow(index / 2);
        const double sign = index % 2 == 0 ? 1.0 : -1.0;
        const NBVector3d normal = NBVector3d(w.x, w.y, w.z) + NBVector3d(axis.x, axis.y, axis.z) * sign;
        m_planes[index] = NBPlane(normal, w.w + axis.w * sign).getTransformed(eyeToGlobal);
    }
}

bool alFrustum::pointInFrustum(const NBVector3d& point) const
{
    return std::all_of(m_planes.begin(), m_planes.end(),
                       [&](const NBPlane& plane) { return plane.distanceToPlane(point, true) >= 0; });
}

} // namespace Varnholt::Stratavox
