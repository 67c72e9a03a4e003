/*
 * Derives the eye transform and the projection from the stored orbit record on each call, so
 * setters take effect without an update step.
 */
#include <nbexport/engine/scene/alKovaCamera.h>

#include <nbexport/foundation/geometry/Math.h>

#include <cmath>

namespace Varnholt::Stratavox {

void alKovaCamera::lookAt(const NBVector3d& eye, const NBVector3d& center, const NBVector3d& up)
{
    // The camera looks down -Z, so its Z axis points from the centre back to the eye.
    const NBVector3d back = (eye - center).normalized();
    const NBVector3d right = up.cross(back).normalized();
    setOrientation(NBRotationMatrix::fromColumns(right, back.cross(right), back).toQuaternion());
    setCenter(center);
    setDistance(eye.distanceTo(center));
}

NBTransform alKovaCamera::getCameraTransform() const
{
    const NBRotationMatrix toEye = NBRotationMatrix(getCurrentOrientation()).getTransposed();
    // Moves the centre to (0, 0, -distance) in eye coordinates.
    return {toEye, -(toEye * getCenter()) - NBVector3d(0, 0, getDistance())};
}

NBProjection alKovaCamera::getProjectionMatrix() const
{
    const double angle = Math::toRadians(getCameraFieldOfView());
    if (isOrtho()) {
        // The height that the perspective view spans at the centre: 90 degrees at distance 10
        // gives 20.
        const double height = 2 * getDistance() * std::tan(angle / 2);
        return NBProjection::orthographic(height, getAspectRatio(), getCameraNearPlane(), getCameraFarPlane());
    }
    return NBProjection::perspective(angle, getAspectRatio(), getCameraNearPlane(), getCameraFarPlane());
}

} // namespace Varnholt::Stratavox
