#pragma once

#include <nbexport/engine/scene/LineDrawers.h>
#include <nbexport/engine/scene/NBWorldCoordInfo.h>
#include <nbexport/engine/scene/ViewportColor.h>
#include <nbexport/engine/scene/alViewport.h>

#include <memory>
#include <string>

namespace Varnholt::Stratavox {

class alColorRamp;
class alLimitBox;
class alPointSelectionManager;
class NBSpatialReference;
class PointCloudProject;
struct NBPointCloudFilterOptions;

/// An open project as the engine sees it: its scans, its frames, and what decides which points are visible.
///
/// Any number of threads may read a state; it is changed by one thread, and not while an export reads it.
class NBEngineState
{
public:
    NBEngineState();
    virtual ~NBEngineState();
    NBEngineState(const NBEngineState&) = delete;
    NBEngineState& operator=(const NBEngineState&) = delete;

    /// Never null.
    PointCloudProject* getPointCloudProject() { return m_project.get(); }
    const PointCloudProject* getPointCloudProject() const { return m_project.get(); }

    /// Never null.
    alPointSelectionManager* getPointSelectionManager() { return m_selections.get(); }
    const alPointSelectionManager* getPointSelectionManager() const { return m_selections.get(); }
    const NBPointCloudFilterOptions& getPointCloudFilterOptions() const;

    /// Never null. A new state has one that nobody has set, and that hides nothing.
    alLimitBox* getActiveLimitBox() { return m_activeLimitBox; }
    const alLimitBox* getActiveLimitBox() const { return m_activeLimitBox; }
    /// The state does not own `box`, which must live for as long as it is active.
    void setActiveLimitBox(alLimitBox* box);

    /// Empty while no project file is loaded.
    const std::wstring& getProjectFile() const { return m_projectFile; }

    /// Makes `path` the file that the points of scan `scanId` are read from. False when there is no
    /// such scan or that is no scan file. No handle is kept: a project may hold thousands of scans.
    bool openFileStream(const std::wstring& scanId, const std::wstring& path);

    /// The frames; they are changed through the point-cloud project, which moves its scans along.
    const NBWorldCoordInfo& getWorldCoordInfo() const;
    const NBVector3d& getGeoReference() const;
    const NBTransform& getToWorldFromGlobalTransform() const;
    NBVector3d worldToGlobal(const NBVector3d& world) const;
    NBVector3d globalToWorld(const NBVector3d& global) const;
    NBVector3d globalToGeoGlobal(const NBVector3d& global) const;
    NBVector3d worldDirection2GlobalDirection(const NBVector3d& direction) const;

    const std::wstring& getProjectCurrentCoordinateSystem() const;
    /// From the project's original coordinate system to its target, on world positions; null when they are the same.
    const NBSpatialReference* getGeoTransformation() const;

    /// Never null.
    alViewport* getActiveViewport() { return &m_viewport; }
    const alViewport* getActiveViewport() const { return &m_viewport; }
    /// Null when the host has taken the viewport's camera away.
    alCamera* getActiveCamera() { return m_viewport.getCamera(); }
    const alCamera* getActiveCamera() const { return m_viewport.getCamera(); }

    const ViewportColor& getCustomViewportColor() const { return m_customViewportColor; }
    void setCustomViewportColor(const ViewportColor& color) { m_customViewportColor = color; }

    /// A ramp that the state does not own; null without one.
    alColorRamp* getActiveColorRamp() const { return m_activeColorRamp; }
    void setActiveColorRamp(alColorRamp* ramp) { m_activeColorRamp = ramp; }

    /// The host's renderer, which the state does not own; null without one.
    alHardwareRenderer* getHardwareRenderer() const { return m_hardwareRenderer; }
    void setHardwareRenderer(alHardwareRenderer* renderer) { m_hardwareRenderer = renderer; }
    LineDrawers& getLineDrawers() { return m_lineDrawers; }
    const LineDrawers& getLineDrawers() const { return m_lineDrawers; }

protected:
    void setProjectFile(const std::wstring& path) { m_projectFile = path; }
    /// Hands over the limit box that the state was made with; it stays active.
    std::unique_ptr<alLimitBox> releaseFirstLimitBox();

private:
    std::unique_ptr<PointCloudProject> m_project;
    std::unique_ptr<alPointSelectionManager> m_selections;
    std::unique_ptr<alLimitBox> m_firstLimitBox;
    alLimitBox* m_activeLimitBox = nullptr;
    std::wstring m_projectFile;
    alViewport m_viewport;
    ViewportColor m_customViewportColor = ViewportColor::getDefaultCustom();
    alColorRamp* m_activeColorRamp = nullptr;
    alHardwareRenderer* m_hardwareRenderer = nullptr;
    LineDrawers m_lineDrawers;
};

} // namespace Varnholt::Stratavox
