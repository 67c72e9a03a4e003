#pragma once

#include <nbexport/engine/scene/NBProjection.h>
#include <nbexport/engine/scene/alFrustum.h>
#include <nbexport/foundation/geometry/NBTransform.h>

namespace Varnholt::Stratavox {

/// What every camera answers: where a point of the global frame appears on a screen of a given size.
class alCamera
{
public:
    virtual ~alCamera() = default;

    /// In pixels; at least 1 each.
    void setCameraSize(int width, int height);
    int getCameraWidth() const { return m_width; }
    int getCameraHeight() const { return m_height; }

    /// From global to eye coordinates: X to the right, Y up, looking down -Z.
    virtual NBTransform getCameraTransform() const = 0;
    virtual NBProjection getProjectionMatrix() const = 0;
    alFrustum getFrustum() const { return {getProjectionMatrix(), getCameraTransform()}; }

    /// The pixel at which a global point appears. Rows count from the top with `yDown`, else from the bottom. The
    /// result means nothing for a point that is not in front of the camera, but it is finite.
    NBVector2f projectCamera(const NBVector3d& point, bool yDown) const;
    /// The camera stands in the global frame, so this is the same projection.
    NBVector2f projectCameraWithGlobalTransform(const NBVector3d& point, bool yDown) const
    {
        return projectCamera(point, yDown);
    }

protected:
    double getAspectRatio() const { return static_cast<double>(m_width) / m_height; }

private:
    int m_width = 1024;
    int m_height = 768;
};

} // namespace Varnholt::Stratavox
