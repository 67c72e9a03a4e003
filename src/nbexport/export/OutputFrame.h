#pragma once

#include <nbexport/export/VisibleContainer.h>
#include <nbexport/foundation/geometry/NBTransform.h>

namespace Varnholt::Stratavox::Export {

/// The frame in which a file holds the points of one scan. Any thread may use it; the scan must outlive it.
class OutputFrame
{
public:
    /// Geo-global coordinates, for a format that knows no pose.
    static OutputFrame forPts(const VoxelTreeRunTime& scan);
    /// The scan's own coordinates. Global ones if it is reprojected, or `merged` with other scans.
    static OutputFrame forE57(const VoxelTreeRunTime& scan, bool merged);
    /// The scan's own coordinates in any case: rows and columns are directions from the scanner. `registration`
    /// takes the place of the scan's transform, and leads to the file's coordinates.
    static OutputFrame forGrid(const VoxelTreeRunTime& scan, const NBTransform& registration);

    /// Leads from this frame to the file's coordinates. It never scales: the positions carry a scan's scale.
    const NBTransform& getPose() const { return m_pose; }
    /// Takes directions from the scan's own frame into this one. In a grid it is the identity, or a scale.
    const NBRotationMatrix& getFromScan() const { return m_fromScan; }

    /// What `placePositions` needs a container to be loaded with.
    Positions neededPositions() const { return m_kind == Kind::Scan ? Positions::NotNeeded : Positions::Wanted; }

    /// Sets the positions of the visible points to those in this frame.
    void placePositions(const VoxelContainer& container, VisibleContainer& loaded) const;
    /// Gives one normal per visible point: of unit length, or zero for a point without one.
    void placeNormals(const VisibleContainer& loaded, std::vector<NBVector3d>& normals) const;

private:
    enum class Kind
    {
        Scan,
        Global,
        GeoGlobal,
    };

    OutputFrame(const VoxelTreeRunTime& scan, Kind kind, const NBTransform& placement);

    void reprojectNormals(std::vector<NBVector3d>& normals) const;

    const VoxelTreeRunTime* m_scan;
    Kind m_kind;
    NBTransform m_pose;
    NBRotationMatrix m_fromScan;
};

} // namespace Varnholt::Stratavox::Export
