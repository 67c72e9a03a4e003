#pragma once

#include <nbexport/engine/scan/OctreeImportPoint.h>
#include <nbexport/foundation/source/NBUnifiedDataSource.h>

#include <functional>
#include <memory>
#include <span>

namespace Varnholt::Stratavox {

class NBEngineState;

namespace Export {

/// Serves the visible points of an engine state, scan by scan, holding one container of them at a time.
///
/// A scan file that cannot be read is logged and ends the points, with the status `Failed`.
class NBEngineStateDataSource : public NBUnifiedDataSource
{
public:
    /// With `geoGlobal`, positions and normals are geo-global; without it, those of each point's own scan. The state
    /// must outlive the source, and must not change while points are read. The metadata describe the scans that are
    /// visible now.
    NBEngineStateDataSource(const NBEngineState& state, bool geoGlobal);
    ~NBEngineStateDataSource() override;

    const NBEngineState* getEngineState() const;

    /// Always 2^31 - 1: the points are not counted in advance.
    std::uint64_t getPointCt() const override;
    double getStatusProgress() const override;
    /// The file of the scan being read, or "Completed".
    void getStatusMessage(std::wstring& message) const override;

    /// Finds the containers that have visible points. A second `open` without a `close` keeps those found before.
    bool open() override;
    bool close() override;
    bool advancePoint() override;

    void getPosition(NBVector3d& position) const override;
    void getColor(NBVector4ub& color) const override;
    /// From 0 to 1.
    void getIntensity(float& intensity) const override;
    void getNormal(std::uint16_t& normalIndex) const override;
    void getSegmentId(std::uint16_t& segmentId) const override;
    void getClassification(std::uint8_t& classification) const override;
    /// 0 for a point without one.
    void getTimestamp(double& timestamp) const override;
    const NBScanMetaData& getMetaData() const override;
    int getScanId() const override;

    /// Called with consecutive points of one container and their scan id; answers false to stop.
    using Consume = std::function<bool(std::span<const ExtendedOctreeImportPoint> points, int scanId)>;

    /// Rewinds, then serves every point that `advancePoint` and the getters would, in the same order and with the same
    /// values, but many at a time: `consume` runs on the calling thread while the containers after it are read on the
    /// worker pool. Progress and status move as they would point by point. False when `consume` stopped it; the status
    /// says whether all points were served.
    bool serveInRuns(const Consume& consume);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Export
} // namespace Varnholt::Stratavox
