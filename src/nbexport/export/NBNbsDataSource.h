#pragma once

#include <nbexport/foundation/NBCode.h>
#include <nbexport/foundation/source/INBUserDataSource.h>

#include <memory>

namespace Varnholt::Stratavox::Export {

/// Serves the visible points of a scan file (".nbs") or a project file (".nbp"), as an `NBEngineStateDataSource` over
/// the loaded file would. The extension must be in lower case.
///
/// After a failed load it serves what did load, which may be nothing: ask `getLoadCode` before trusting the points.
class NBNbsDataSource : public INBUserDataSource
{
public:
    /// Loads the file. With `geoGlobal`, positions and normals are geo-global; without it, those of each point's scan.
    NBNbsDataSource(const std::wstring& path, bool geoGlobal);
    ~NBNbsDataSource() override;

    /// All of the file is there when `isLoaded` accepts this. `WrongFileType` for another extension.
    NBCode getLoadCode() const;

    std::uint64_t getPointCt() const override;
    double getStatusProgress() const override;
    void getStatusMessage(std::wstring& message) const override;

    bool open() override;
    bool close() override;
    bool advancePoint() override;

    void getPosition(NBVector3d& position) const override;
    void getColor(NBVector4ub& color) const override;
    void getIntensity(float& intensity) const override;
    void getNormal(std::uint16_t& normalIndex) const override;
    void getSegmentId(std::uint16_t& segmentId) const override;
    void getClassification(std::uint8_t& classification) const override;
    void getTimestamp(double& timestamp) const override;
    const NBScanMetaData& getMetaData() const override;

private:
    struct Impl;

    /// Takes over the inner source's status, and passes its result on.
    bool withInnerStatus(bool result);

    std::unique_ptr<Impl> m_impl;
};

} // namespace Varnholt::Stratavox::Export
