#pragma once

#include <nbexport/foundation/geometry/NBQuaternion.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <string>

namespace Varnholt::Stratavox {

/// What a project file says about an orbit camera. The defaults stand for whatever it leaves out.
struct CameraNode
{
    NBQuaternion orientation; ///< Turns eye directions into global ones.
    NBVector3d center;
    double distance = 1.0;
    bool orthographic = false;
    bool visible = true;
    std::wstring nodeName = L"alArcBallCamera";
    double nearPlane = 0.01;
    double farPlane = 1000.0;
    double fieldOfView = 45.0; ///< Half the vertical angle, in degrees.
    int upAxis = 0;
};

/// What a project file says about the viewport it was last seen in.
struct ActiveViewportNode
{
    CameraNode camera;
};

} // namespace Varnholt::Stratavox
