#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <array>

namespace Varnholt::Stratavox {

/// The 4 x 4 matrix from eye coordinates (X to the right, Y up, looking down -Z) to clip coordinates. After division
/// by the fourth component, what the camera sees spans -1 to 1 on every axis. By default it is the identity.
class NBProjection
{
public:
    using Row = NBVector4T<double>;

    NBProjection() = default;

    /// `fieldOfView` is the whole vertical angle in radians, `aspect` the width divided by the height.
    static NBProjection perspective(double fieldOfView, double aspect, double nearPlane, double farPlane);
    /// Shows `height` metres from bottom to top.
    static NBProjection orthographic(double height, double aspect, double nearPlane, double farPlane);

    const Row& getRow(std::size_t index) const { return m_rows[index]; }
    NBVector4T<double> operator*(const NBVector4T<double>& eyePoint) const;

private:
    explicit NBProjection(const std::array<Row, 4>& rows) : m_rows(rows) {}

    std::array<Row, 4> m_rows{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

} // namespace Varnholt::Stratavox
