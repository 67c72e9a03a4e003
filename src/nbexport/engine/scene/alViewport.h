#pragma once

#include <nbexport/engine/scene/alKovaCamera.h>

#include <memory>
#include <utility>

namespace Varnholt::Stratavox {

/// The host's 3D view of a project: its camera, and how it colours the points.
class alViewport
{
public:
    static constexpr int kDefaultPointCloudDisplayType = 2;

    /// An orbit camera until the host sets another; null when it sets none.
    alCamera* getCamera() { return m_camera.get(); }
    const alCamera* getCamera() const { return m_camera.get(); }
    void setCamera(std::unique_ptr<alCamera> camera) { m_camera = std::move(camera); }

    /// The numbers are the host's; project files store them.
    int getPointCloudDisplayType() const { return m_pointCloudDisplayType; }
    void setPointCloudDisplayType(int type) { m_pointCloudDisplayType = type; }

private:
    std::unique_ptr<alCamera> m_camera = std::make_unique<alKovaCamera>();
    int m_pointCloudDisplayType = kDefaultPointCloudDisplayType;
};

} // namespace Varnholt::Stratavox
