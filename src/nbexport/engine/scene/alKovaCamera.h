#pragma once

#include <nbexport/engine/scene/CameraNode.h>
#include <nbexport/engine/scene/alCamera.h>

namespace Varnholt::Stratavox {

/// An orbit camera: it looks at a centre from a distance. Without a rotation it looks straight down, with Y up.
/// In orthographic mode it shows what the perspective camera shows at the depth of the centre.
class alKovaCamera : public alCamera
{
public:
    void onLoad(const CameraNode& record) { m_record = record; }
    /// The record from which `onLoad` makes this camera again.
    const CameraNode& onSave() const { return m_record; }

    /// Sets centre, distance and orientation. `up` must not be parallel to the line of sight.
    void lookAt(const NBVector3d& eye, const NBVector3d& center, const NBVector3d& up);

    const NBQuaternion& getCurrentOrientation() const { return m_record.orientation; }
    void setOrientation(const NBQuaternion& orientation) { m_record.orientation = orientation; }
    const NBVector3d& getCenter() const { return m_record.center; }
    void setCenter(const NBVector3d& center) { m_record.center = center; }
    double getDistance() const { return m_record.distance; }
    void setDistance(double distance) { m_record.distance = distance; }
    bool isOrtho() const { return m_record.orthographic; }
    void setOrtho(bool orthographic) { m_record.orthographic = orthographic; }
    double getCameraNearPlane() const { return m_record.nearPlane; }
    void setCameraNearPlane(double distance) { m_record.nearPlane = distance; }
    double getCameraFarPlane() const { return m_record.farPlane; }
    void setCameraFarPlane(double distance) { m_record.farPlane = distance; }
    /// The whole vertical angle, in degrees.
    double getCameraFieldOfView() const { return m_record.fieldOfView * 2; }
    void setCameraFieldOfView(double degrees) { m_record.fieldOfView = degrees / 2; }
    /// The axis the host orbits around; it has no effect on the projection.
    int getUpAxis() const { return m_record.upAxis; }
    void setUpAxis(int axis) { m_record.upAxis = axis; }

    NBTransform getCameraTransform() const override;
    NBProjection getProjectionMatrix() const override;

private:
    CameraNode m_record;
};

} // namespace Varnholt::Stratavox
