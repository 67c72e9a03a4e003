/*
 * Builds projection matrices row by row and applies them to eye points; the division by the fourth
 * component is left to the caller. Near and far planes must differ, since both builders divide by
 * their distance.
 */
#include <nbexport/engine/scene/NBProjection.h>

#include <cmath>

namespace Varnholt::Stratavox {

NBProjection NBProjection::perspective(double fieldOfView, double aspect, double nearPlane, double farPlane)
{
    const double focal = 1.0 / std::tan(fieldOfView / 2);
    const double depth = farPlane - nearPlane;
    // With planes at 1 and 3, z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    return NBProjection({Row(focal / aspect, 0, 0, 0), Row(0, focal, 0, 0),
                         Row(0, 0, -(farPlane + nearPlane) / depth, -2 * farPlane * nearPlane / depth),
                         Row(0, 0, -1, 0)});
}

NBProjection NBProjection::orthographic(double height, double aspect, double nearPlane, double farPlane)
{
    const double depth = farPlane - nearPlane;
    // The fourth component stays 1, so size does not depend on depth.
    return NBProjection({Row(2 / (height * aspect), 0, 0, 0), Row(0, 2 / height, 0, 0),
                         Row(0, 0, -2 / depth, -(farPlane + nearPlane) / depth), Row(0, 0, 0, 1)});
}

NBVector4T<double> NBProjection::operator*(const NBVector4T<double>& eyePoint) const
{
    const auto apply = [&](const Row& row) {
        return row.x * eyePoint.x + row.y * eyePoint.y + row.z * eyePoint.z + row.w * eyePoint.w;
    };
    return {apply(m_rows[0]), apply(m_rows[1]), apply(m_rows[2]), apply(m_rows[3])};
}

} // namespace Varnholt::Stratavox
