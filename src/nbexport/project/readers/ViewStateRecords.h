#pragma once

#include <nbexport/engine/scene/ViewportColor.h>
#include <nbexport/engine/selection/ClipManagerNode.h>
#include <nbexport/foundation/NBUUID.h>

#include <string>
#include <vector>

namespace Varnholt::Stratavox::Project {

/// Whether a view shows a region or a scan.
struct VisibilityStatus
{
    std::wstring id;
    bool visible = false;

    bool operator==(const VisibilityStatus&) const = default;
};

/// What a 3D view takes over from its record as it is.
struct View3DSettings
{
    NBVector3d eye;
    NBVector3d center;
    NBVector3d up;
    double fieldOfView = 0; ///< The whole angle, in radians.
    bool parallelMode = false;
    std::vector<NBVector3d> limitBoxVertices;

    int colorMode = 0;
    int pointSize = 0;
    int lightingSides = 0;
    int shadingMode = 0;
    int edgeLightingMode = 0;
    ViewportColor backgroundColors = ViewportColor::getDefaultLegacy();

    std::vector<VisibilityStatus> regionStatus; ///< The default region's included.
    std::vector<VisibilityStatus> scanLocations;
    std::vector<int> hiddenClassifications;
};

/// A saved 3D view, in world coordinates.
struct ViewState3DRecord : View3DSettings
{
    std::wstring id;
    std::wstring title;
    ClipManagerNode clipManager;
    std::vector<NBUUID> visibleAnnotations;
};

/// A saved view from one scan's position.
struct ViewState25DRecord
{
    std::wstring id;
    std::wstring title;
    std::wstring scanId;
    NBVector3d direction;
    float fieldOfView = 0;
    int colorMode = 0;
    std::vector<NBUUID> visibleAnnotations;
};

} // namespace Varnholt::Stratavox::Project
