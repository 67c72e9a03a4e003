#pragma once

#include <nbexport/foundation/geometry/NBVector.h>
#include <nbexport/foundation/source/NBScanMetaData.h>

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {

/// Serves the points of a cloud one at a time.
///
/// Call `open`, then `advancePoint` until it answers false, reading the point getters after each true; then ask
/// `getStatus` whether that was the end or a failure, and `close`. A second `open` rewinds.
///
/// One thread reads the points. `getStatusProgress` and `getStatusMessage` may be polled from any other meanwhile.
class INBUserDataSource
{
public:
    enum class Status : std::int32_t
    {
        Success = 0,
        Failed = 1,
    };

    INBUserDataSource() = default;
    INBUserDataSource(const INBUserDataSource&) = delete;
    INBUserDataSource& operator=(const INBUserDataSource&) = delete;
    virtual ~INBUserDataSource() = default;

    /// The number of points, or an estimate if the source does not count them in advance.
    [[nodiscard]] virtual std::uint64_t getPointCt() const = 0;
    /// The share of the points served so far, 0 to 1.
    [[nodiscard]] virtual double getStatusProgress() const = 0;
    virtual void getStatusMessage(std::wstring& message) const = 0;

    virtual bool open() = 0;
    virtual bool close() = 0;
    /// Moves to the next point; false at the end and after a failure.
    virtual bool advancePoint() = 0;

    /// In metres.
    virtual void getPosition(NBVector3d& position) const = 0;
    /// Red, green, blue, alpha.
    virtual void getColor(NBVector4ub& color) const = 0;
    virtual void getIntensity(float& intensity) const = 0;
    /// An index of `NormalUtils`.
    virtual void getNormal(std::uint16_t& normalIndex) const = 0;
    /// 0xFFFF for a point in no segment.
    virtual void getSegmentId(std::uint16_t& segmentId) const = 0;
    virtual void getClassification(std::uint8_t& classification) const = 0;
    virtual void getTimestamp(double& timestamp) const = 0;

    [[nodiscard]] virtual const NBScanMetaData& getMetaData() const = 0;

    /// The outcome of the last `open`, `close` or `advancePoint`.
    [[nodiscard]] Status getStatus() const { return m_status; }

protected:
    void setStatus(Status status) { m_status = status; }

private:
    Status m_status = Status::Success;
};

} // namespace Varnholt::Stratavox
