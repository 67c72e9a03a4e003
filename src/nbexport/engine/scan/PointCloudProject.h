#pragma once

#include <nbexport/engine/scan/TempClassification.h>
#include <nbexport/engine/scene/NBWorldCoordInfo.h>
#include <nbexport/foundation/geometry/NBBox.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Varnholt::Stratavox {

class NBSpatialReference;
class VoxelTreeRunTime;

/// The scans of a project, with the frames and the coordinate system they share. Whenever one of these changes, the
/// scans follow at once.
class PointCloudProject
{
public:
    PointCloudProject();
    ~PointCloudProject();
    PointCloudProject(const PointCloudProject&) = delete;
    PointCloudProject& operator=(const PointCloudProject&) = delete;

    /// Takes a loaded scan and answers it. Null, with a log line, when its id is taken or it cannot be reprojected
    /// into the project's coordinate system.
    VoxelTreeRunTime* addScan(std::unique_ptr<VoxelTreeRunTime> scan);
    /// Drops the scans, the coordinate systems and the classification versions. The frames stay.
    void unloadProject();

    std::size_t getScanCount() const { return m_scans.size(); }
    /// The index must be below the count.
    VoxelTreeRunTime* getScanAt(std::size_t index) { return m_scans[index].get(); }
    const VoxelTreeRunTime* getScanAt(std::size_t index) const { return m_scans[index].get(); }
    /// Null for an unknown id.
    VoxelTreeRunTime* getScanById(const std::wstring& id);
    const VoxelTreeRunTime* getScanById(const std::wstring& id) const;
    std::vector<VoxelTreeRunTime*> getAllScans();
    std::vector<const VoxelTreeRunTime*> getAllScans() const;

    /// A box around all scans, hidden ones too, in the global frame and after reprojection.
    NBBox getFullBoundingBox() const;
    /// Places every scan in the current frames.
    void update();

    const NBWorldCoordInfo& getWorldCoordInfo() const { return m_frames; }
    void setGeoReference(const NBVector3d& geoReference);
    void setToGlobalFromWorldTransform(const NBTransform& transform);

    /// The system of the first scan that has one; empty when none has.
    const std::wstring& getProjectOriginalCoordinateSystem() const { return m_originalSystem; }
    /// The target if one is set, else the original system.
    const std::wstring& getProjectCurrentCoordinateSystem() const;
    /// Reprojects the lidar scans that are in another system; an empty name goes back to the original system.
    /// False, with a log line and nothing changed, when a system involved is unknown.
    bool setTargetCoordinateSystem(const std::wstring& system);
    /// From the original to the target system, on world positions; null when they are the same.
    const NBSpatialReference* getGeoTransformation() const { return m_worldReprojection.get(); }

    TempClassificationWorkflowController& getTempClassificationWorkflowController() { return m_tempClassifications; }
    const TempClassificationWorkflowController& getTempClassificationWorkflowController() const
    {
        return m_tempClassifications;
    }

    /// Whether scans, frames or the coordinate system have changed since this was last cleared.
    bool getIsProjectDirty() const { return m_dirty; }
    void setIsProjectDirty(bool dirty) { m_dirty = dirty; }

private:
    /// By source system: setting one up is slow, and scans mostly share theirs.
    using Reprojections = std::map<std::wstring, std::unique_ptr<NBSpatialReference>>;

    bool prepareReprojection(const VoxelTreeRunTime& scan, const std::wstring& target, Reprojections& known) const;
    void place(VoxelTreeRunTime& scan) const;

    NBWorldCoordInfo m_frames;
    std::wstring m_originalSystem;
    std::wstring m_targetSystem;
    Reprojections m_reprojections;
    std::unique_ptr<NBSpatialReference> m_worldReprojection;
    std::vector<std::unique_ptr<VoxelTreeRunTime>> m_scans;
    std::unordered_map<std::wstring, VoxelTreeRunTime*> m_scansById;
    TempClassificationWorkflowController m_tempClassifications;
    bool m_dirty = false;
};

} // namespace Varnholt::Stratavox
