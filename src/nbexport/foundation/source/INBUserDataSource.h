#pragma once

#include <nbexport/foundation/geometry/NBVector.h>
#include <nbexport/foundation/geometry/NormalUtils.h>
#include <nbexport/foundation/source/NBScanMetaData.h>

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {

/// Serves the points of a cloud one at a time.
///
/// Call `open`, then `advancePoint` until it answers false, reading the point getters after each true; then ask
/// `getStatus` whether that was the end or a failure, and `close`. `open` again rewinds to the first point, and must
/// then serve the same points again. The getters describe the point of the last true `advancePoint`.
///
/// The unifier reads a source twice, from first point to last: once to measure the cloud, once to index it. It calls
/// `open` before each pass and never `close`, which is left to the source's owner. It reads the point getters of
/// each point, the time stamp only with `Attribute::Timestamps`; the scan it writes has only the attributes that the
/// metadata names. Other jobs build their own sources.
///
/// One thread reads the points. `getStatusProgress` and `getStatusMessage` may be polled from any other meanwhile: a
/// job shows them as its own progress and status text while it reads the source.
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

    /// The number of points, or an estimate if the source does not count them in advance. No job relies on it.
    [[nodiscard]] virtual std::uint64_t getPointCt() const = 0;
    /// The share of the points served so far in this pass, 0 to 1.
    [[nodiscard]] virtual double getStatusProgress() const = 0;
    /// A short text for the user, such as the file being read; a job puts its own words in front of it.
    virtual void getStatusMessage(std::wstring& message) const = 0;

    /// Rewinds to the first point. False when the points cannot be read; a job then fails.
    virtual bool open() = 0;
    virtual bool close() = 0;
    /// Moves to the next point; false at the end and after a failure. A failure sets the status `Failed`, and the
    /// job that reads the source then fails instead of writing a part of the cloud.
    virtual bool advancePoint() = 0;

    /// In metres, in the frame that the written scan is to have: survey coordinates may be served as they are.
    /// A cloud measured in feet is converted here: times 0.3048 for international feet, 1200/3937 for US survey
    /// feet. A point whose position is not finite is left out.
    virtual void getPosition(NBVector3d& position) const = 0;
    /// Red, green, blue and a fourth byte, each 0 to 255. The fourth byte is no opacity: a scan keeps the point's
    /// intensity in it. With `Attribute::Intensity` the intensity takes its place; without, it is kept as given, so
    /// give 255. Without `Attribute::Color` the scan has no colour to export.
    virtual void getColor(NBVector4ub& color) const = 0;
    /// From 0 (darkest) to 1 (brightest), kept as a byte: the intensity times 255, rounded to the nearest of 0 to 255.
    /// If an intensity of the points kept lies outside that range, their lowest to highest intensity is stretched over
    /// 0 to 255 instead, rounded the same way; one that is not a number becomes 0.
    virtual void getIntensity(float& intensity) const = 0;
    /// An index of `NormalUtils` (`NormalUtils::indexForNormal`); `NormalUtils::kNoNormal`, 0, for no normal.
    virtual void getNormal(std::uint16_t& normalIndex) const = 0;
    /// 0xFFFF for a point in no segment. The ids are those of the scan that `NBUnifiedDataSource::getScanId` names.
    virtual void getSegmentId(std::uint16_t& segmentId) const = 0;
    /// A class number, 0 to 255, kept with `Attribute::Classification`.
    virtual void getClassification(std::uint8_t& classification) const = 0;
    /// Kept as given, with `Attribute::Timestamps`.
    virtual void getTimestamp(double& timestamp) const = 0;

    /// Which of the attributes above the points carry, and their coordinate system. Read before the first pass.
    [[nodiscard]] virtual const NBScanMetaData& getMetaData() const = 0;

    /// The outcome of the last `open`, `close` or `advancePoint`.
    [[nodiscard]] Status getStatus() const { return m_status; }

protected:
    void setStatus(Status status) { m_status = status; }

private:
    Status m_status = Status::Success;
};

} // namespace Varnholt::Stratavox
