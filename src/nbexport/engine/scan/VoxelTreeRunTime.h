#pragma once

#include <nbexport/engine/scan/OctreeFileHeader.h>
#include <nbexport/engine/scan/VoxelContainer.h>
#include <nbexport/engine/scan/VoxelTreeNode.h>
#include <nbexport/engine/scene/alSceneNode.h>

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

class NBEngineState;
class NBSpatialReference;

/// One scan of a project: a scan file, its containers, and its place in the world.
///
/// Load it with `loadFromMedium` or `onLoad`, which read the file's header and table but no point, and hand it to the
/// `PointCloudProject`. Its local transform leads from scan to world coordinates, `getTransform` on to global ones.
class VoxelTreeRunTime : public alSceneNode
{
public:
    explicit VoxelTreeRunTime(const NBEngineState* state);
    VoxelTreeRunTime(const VoxelTreeRunTime&) = delete;
    VoxelTreeRunTime& operator=(const VoxelTreeRunTime&) = delete;

    /// Whether loading places the scan by the pose in its file. On unless switched off.
    void setUseFileHeaderTransform(bool use) { m_useFileHeaderTransform = use; }
    /// Where `onLoad` looks for a file that is not at its record's path.
    void setSearchPaths(const std::vector<std::wstring>& folders) { m_searchPaths = folders; }
    void setProjectDirectory(const std::wstring& folder) { m_projectDirectory = folder; }

    /// Loaded when `isLoaded` accepts the code; any other code is logged and changes nothing.
    NBCode loadFromMedium(const std::wstring& path);
    /// Loads the record's file and takes the record's id, placement and settings; what the points carry is the file's
    /// to say. False, with a log line, when the file does not load.
    bool onLoad(const VoxelTreeNode& record);
    /// The record from which `onLoad` makes this scan again.
    VoxelTreeNode onSave() const;
    /// Whether the file's magic and version are those of a scan that can be read.
    static NBCode checkFileFormat(const std::wstring& path);

    const NBEngineState& getEngineState() const { return *m_state; }
    const std::wstring& getId() const { return m_record.id; }
    const std::wstring& getFileName() const { return m_record.path; }
    void setFileName(const std::wstring& path) { m_record.path = path; }
    std::uint64_t getTotalAmountOfPoints() const { return m_header.pointCount; }
    /// The points of the containers that are not hidden as a whole: never too few, and found without reading any.
    std::uint64_t getEstimatedNumberOfVisiblePoints() const;
    PointCloudProvider getPointCloudProvider() const { return m_header.description.provider; }

    bool hasRGB() const { return m_record.hasRGB; }
    bool hasIntensity() const { return m_record.hasIntensity; }
    bool hasNormals() const { return m_record.hasNormals; }
    bool hasTimeStamp() const;
    bool hasSegmentInfo() const { return m_header.description.segmentCount != 0; }
    bool isLidarData() const { return m_record.isLidarData; }
    /// Where the scanner's row-and-column grid would be: an .nbc file of the scan's name, beside it.
    std::wstring getNbcFileName() const;
    /// Whether that file exists.
    bool isStructuredScan() const;

    bool isClassificationDeleted(std::uint8_t classification) const { return m_deletedClassifications[classification]; }
    void setClassificationDeleted(std::uint8_t classification, bool deleted)
    {
        m_deletedClassifications[classification] = deleted;
    }

    std::size_t getAmountOfVoxelContainers() const { return m_containers.size(); }
    /// The index must be below the amount.
    VoxelContainer* getVoxelContainerAt(std::size_t index) { return &m_containers[index]; }
    const VoxelContainer* getVoxelContainerAt(std::size_t index) const { return &m_containers[index]; }

    /// The box around the points in scan coordinates.
    const NBBox& getSVOBound() const { return m_header.bounds; }
    /// A box around the points in the global frame, after reprojection (`getBoundingBox` is the one before it).
    const NBBox& getTransformedBounds() const { return m_transformedBounds; }
    /// The project's: global + this = geo-global.
    const NBVector3d& getGeoReference() const;
    /// Global to global. Null unless the scan is lidar data in another coordinate system than its project.
    const NBSpatialReference* getGeoTransformation() const { return m_geoTransformation; }

    void updateBoundingBox() override;

private:
    friend class PointCloudProject;

    void onTransformChanged() override { updateBoundingBox(); }
    void setPose(const ScanPose& pose);
    std::wstring locate(const VoxelTreeNode& record) const;

    const NBEngineState* m_state;
    bool m_useFileHeaderTransform = true;
    std::vector<std::wstring> m_searchPaths;
    std::wstring m_projectDirectory;

    OctreeFileHeader m_header;
    VoxelTreeNode m_record; ///< Holds the settings that the scene node has no place for.
    std::bitset<256> m_deletedClassifications;
    std::vector<VoxelContainer> m_containers;
    NBBox m_transformedBounds;
    const NBSpatialReference* m_geoTransformation = nullptr;
};

} // namespace Varnholt::Stratavox
