#pragma once

#include <nbexport/foundation/geometry/NBPlane.h>

#include <array>

namespace Varnholt::Stratavox {

class NBProjection;

/// The part of space a camera sees: six planes in the global frame whose positive sides face inwards.
class alFrustum
{
public:
    /// `cameraTransform` leads from global to eye coordinates.
    alFrustum(const NBProjection& projection, const NBTransform& cameraTransform);

    /// Points on a plane count as inside.
    bool pointInFrustum(const NBVector3d& point) const;
    /// Its positive side lies in front of the camera.
    const NBPlane& getNearPlane() const { return m_planes[kNear]; }

private:
    static constexpr std::size_t kNear = 4;

    std::array<NBPlane, 6> m_planes; ///< Left, right, bottom, top, near, far.
};

} // namespace Varnholt::Stratavox
