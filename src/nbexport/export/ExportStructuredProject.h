#pragma once

#include <nbexport/export/ExportProject.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <optional>

namespace Varnholt::Stratavox {

class NBDataRepository;
class NBLaserShot;
class NBShot;

namespace Formats {
class SphericalScanReader;
}

namespace Export {

/// Writes the visible shots of a repository to one E57 file, whatever the path's extension, in which the structured
/// ones keep their rows and columns (see docs/structured-scans.md). Plain shots come first.
///
/// Progress, cancelling and failures are those of `ExportProject`, but for this: a repository without shots makes no
/// file, and an .nbc file that does not load ends the run as a failure that keeps the scans written before it,
/// unless they would replace an earlier file.
class ExportStructuredProject : public ExportProject
{
public:
    /// State and repository must outlive the job and must not change while it runs. `transform` leads from the
    /// repository's world coordinates to the file's. With `cartesianGrid`, a structured shot becomes its visible points
    /// and its panorama; without, the scanner's whole grid as ranges and angles.
    ExportStructuredProject(NBEngineState* state, NBDataRepository* repository, const std::wstring& path,
                            const NBTransform& transform, bool cartesianGrid);

    void start() override { Entry(); }
    /// The run. Returns null.
    void* Entry();

protected:
    OutputFrame frameFor(const VoxelTreeRunTime& scan) const override;

private:
    void exportAllShots();
    void exportShot(const NBShot& shot, bool structured);
    bool exportStructuredShot(const NBLaserShot& shot, VoxelTreeRunTime& scan);
    bool exportSphericalGrid(const Formats::SphericalScanReader& reader, const OutputFrame& frame);
    void reportTileColumn(std::uint64_t tileColumn, std::uint64_t tileColumns, std::size_t cellCount);
    void stopAtUnreadable(const std::wstring& nbcPath);

    NBDataRepository* m_repository;
    NBTransform m_transform;
    bool m_cartesianGrid;

    E57Exporter* m_writer = nullptr;               ///< Valid only during the run.
    std::optional<NBTransform> m_gridRegistration; ///< Of the shot in hand, if it is a structured one.
    std::size_t m_shotCount = 0;
    std::size_t m_structuredShotsBegun = 0;
};

} // namespace Export
} // namespace Varnholt::Stratavox
