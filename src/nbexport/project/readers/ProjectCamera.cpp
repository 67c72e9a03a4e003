/*
 * Copies a camera element into a CameraNode; the viewport reader only unwraps its element and
 * hands the camera inside to the same code.
 */
#include <nbexport/project/readers/ProjectCamera.h>

#include <nbexport/projectfile/elements/DisplayElements.h>
#include <nbexport/projectfile/elements/ElementValues.h>

namespace Varnholt::Stratavox::Project {

NBCode ProjectCamera::load(const CnbpAlArcBallCamera* element)
{
    if (element == nullptr)
        return NBCode::Failure;

    // Starts from a fresh node, so a missing distance or plane falls back to the node's defaults
    // and not to an earlier load.
    CameraNode camera;
    camera.center = vectorOf(element->getCenter());
    camera.distance = valueOf(element->getDistance(), camera.distance);
    camera.nodeName = valueOf(element->getNodeName(), camera.nodeName);
    camera.orthographic = valueOf(element->getOrthographic()) != 0;
    camera.visible = valueOf(element->getVisible(), 1) != 0;
    if (const CnbpOrientation* orientation = element->getOrientation())
        camera.orientation = {orientation->getW(), orientation->getX(), orientation->getY(), orientation->getZ()};
    camera.nearPlane = valueOf(element->getNearPlane(), camera.nearPlane);
    camera.farPlane = valueOf(element->getFarPlane(), camera.farPlane);
    camera.fieldOfView = valueOf(element->getFieldOfView(), camera.fieldOfView);
    camera.upAxis = valueOf(element->getUpAxis());
    m_camera = std::move(camera);
    return NBCode::Success;
}

NBCode ProjectActiveViewport::load(const CnbpActiveViewport* element)
{
    // A missing viewport is passed on as a null camera, which fails and keeps the camera loaded
    // before.
    return m_camera.load(element != nullptr ? element->getAlArcBallCamera() : nullptr);
}

} // namespace Varnholt::Stratavox::Project
