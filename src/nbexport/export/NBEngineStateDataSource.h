#pragma once

#include <nbexport/foundation/source/NBUnifiedDataSource.h>

#include <memory>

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

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Export
} // namespace Varnholt::Stratavox
