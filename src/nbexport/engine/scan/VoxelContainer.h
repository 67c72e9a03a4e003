#pragma once

#include <nbexport/engine/scan/ContainerEntry.h>
#include <nbexport/engine/scan/ContainerPoints.h>
#include <nbexport/engine/scan/TempClassification.h>
#include <nbexport/foundation/geometry/NBBox.h>

#include <cstddef>

namespace Varnholt::Stratavox {

class VoxelTreeRunTime;

/// A spatially compact block of at most 65,536 points of one scan: the unit in which points are read, and in which
/// whole stretches of a scan are skipped. Its const operations may be called from several threads at once.
class VoxelContainer
{
public:
    VoxelContainer(const VoxelTreeRunTime& scan, const ContainerEntry& entry);

    const VoxelTreeRunTime& getScan() const { return *m_scan; }
    std::size_t getPointCount() const { return m_entry.pointCount; }
    const ContainerGrid& getGrid() const { return m_entry.grid; }

    /// The box around the points in scan coordinates.
    NBBox getSVOBound() const { return m_entry.getBounds(); }
    /// A box around the points in the global frame, before any reprojection.
    NBBox getTransformedSVOBound() const;
    /// A box around the points where they are tested and exported: global, after the scan's reprojection.
    NBBox getGlobalBounds() const;

    /// Reads the points from the scan file and gives them the classifications of the project's current version.
    /// False, with a log line that names the file and with `points` empty, when anything is missing or damaged.
    [[nodiscard]] bool readPoints(ContainerPoints& points) const;

    TempClassificationVersions& getTempClassificationVersions() { return m_tempClassificationVersions; }
    const TempClassificationVersions& getTempClassificationVersions() const { return m_tempClassificationVersions; }

private:
    bool applyTempClassifications(ContainerPoints& points) const;

    const VoxelTreeRunTime* m_scan;
    ContainerEntry m_entry;
    TempClassificationVersions m_tempClassificationVersions;
};

} // namespace Varnholt::Stratavox
