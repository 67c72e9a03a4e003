#pragma once

#include <nbexport/e57/Writer.h>
#include <nbexport/engine/scan/SphericalScanReader.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <functional>
#include <optional>
#include <string>

namespace Varnholt::Stratavox::Export {

/// Writes scans into one E57 file, one after the other, gathering their points into blocks.
///
/// The first failure is logged and ends all writing: every later operation answers false, and `getFailure` says why.
/// For one thread at a time.
class E57Exporter
{
public:
    /// Creates the file. `cartesianGrid` says that gridded scans carry cartesian coordinates and not spherical ones.
    E57Exporter(const std::wstring& path, bool cartesianGrid);

    /// What the scans that begin from now on carry besides positions. Only normals in a cartesian grid are on at first.
    void setHasColor(bool has) { m_fields.color = has; }
    void setHasIntensity(bool has) { m_fields.intensity = has; }
    void setHasNormals(bool has) { m_fields.normals = has; }
    bool hasNormals() const { return m_fields.normals; }

    /// Opens a scan of cartesian points without a grid. It is called after `name` less its folder and extension.
    /// Of `pose`, a scale is dropped.
    bool initUnstructuredScan(const std::wstring& name, const std::wstring& sensorVendor, const NBTransform& pose);

    /// Opens a scan whose points have a row and a column, named and posed like an unstructured one. A cartesian grid
    /// is filled by `writePoint`, a spherical one by `writeColumn`. False, with a log line, for an empty grid.
    bool initStructuredScan(const std::wstring& name, const std::wstring& sensorVendor, const NBTransform& pose,
                            const SphericalModel& model);

    bool isScanOpen() const { return m_scanOpen; }

    /// Adds a point to the open scan, in the scan's frame. The fourth byte of `rgba` is the intensity.
    /// False for a spherical grid.
    bool writePoint(const NBVector3d& position, const NBVector4ub& rgba, const NBVector3d& normal);

    /// Adds a whole column to the open spherical grid. Its first cell gets the highest row index.
    /// False for any other number of cells than the grid has rows.
    bool writeColumn(std::span<const Formats::SphericalScanReader::RawSphericalPixel> cells, std::int32_t column);

    /// Adds the reader's colour image, as it is stored, as the panorama of the scan closed last. False if it has none.
    bool writeSphericalImage(const Formats::SphericalScanReader& reader, const NBTransform& pose,
                             const std::wstring& name);

    /// Completes the open scan, if there is one.
    void closeScan();

    /// Completes the open scan and the file. Without this call the file is not valid.
    [[nodiscard]] bool close();

    /// Empty while all has gone well.
    const std::string& getFailure() const { return m_failure; }

private:
    void beginScan(const std::wstring& name, const std::wstring& sensorVendor, const NBTransform& pose);
    bool finishInitializeData3D(std::size_t blockSize);
    void storeGridCell(const NBVector3d& position, std::size_t slot);
    bool writeBlock();
    /// Runs a step that uses the file, unless an earlier one has failed.
    bool attempt(const std::function<void()>& step);

    bool m_cartesianGrid;
    std::optional<E57::Writer> m_writer;
    std::string m_failure;
    E57::PointFields m_fields;

    E57::Data3D m_header; ///< Of the scan begun last.
    bool m_scanOpen = false;
    E57::PointBlock m_block;
    std::size_t m_blockSize = 0;
    std::size_t m_pointsInBlock = 0;
    std::uint64_t m_pointsWritten = 0; ///< Of the open scan, without those still in the block.
    std::vector<E57::ColumnGroup> m_columnGroups;
};

} // namespace Varnholt::Stratavox::Export
