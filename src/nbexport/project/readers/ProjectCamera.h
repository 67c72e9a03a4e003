#pragma once

#include <nbexport/engine/scene/CameraNode.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/project/readers/ISerializable.h>

namespace Varnholt::Stratavox {
class CnbpActiveViewport;
class CnbpAlArcBallCamera;
} // namespace Varnholt::Stratavox

namespace Varnholt::Stratavox::Project {

/// Reads an orbit camera.
class ProjectCamera final : public ISerializable
{
public:
    ProjectCamera() : ISerializable("alArcBallCamera") {}

    /// `Failure`, with nothing changed, without an element.
    NBCode load(const CnbpAlArcBallCamera* element);
    const CameraNode& getNode() const { return m_camera; }

private:
    CameraNode m_camera;
};

/// Reads the viewport that the project was last seen in.
class ProjectActiveViewport final : public ISerializable
{
public:
    ProjectActiveViewport() : ISerializable("ActiveViewport") {}

    /// `Failure` without the element or its camera.
    NBCode load(const CnbpActiveViewport* element);
    ActiveViewportNode getNode() const { return {m_camera.getNode()}; }

private:
    ProjectCamera m_camera;
};

} // namespace Varnholt::Stratavox::Project
