#pragma once

#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/export/unifier/SubTask.h>
#include <nbexport/foundation/source/NBUnifiedDataSource.h>

#include <cstdint>
#include <string>
#include <utility>

namespace Varnholt::Stratavox::Export {

/// A stage that reads the point source from its first point to its last, and reports the source's progress as its own.
class SourceReadingTask : public SubTask
{
protected:
    /// `activity` stands in front of the source's status message.
    SourceReadingTask(NBUnifiedDataSource& source, std::wstring activity)
        : m_source(source), m_activity(std::move(activity))
    {}

    const NBUnifiedDataSource& source() const { return m_source; }

    /// Rewinds the source and calls `visit(position)` at each point whose position is finite. Answers `Success`,
    /// `Cancelled`, or `Failure` with a log line when the source did not serve all its points.
    template <class Visit>
    NBCode forEachPoint(Visit visit)
    {
        if (auto* const engine = dynamic_cast<NBEngineStateDataSource*>(&m_source)) {
            return forEachRunOf(*engine, [&](std::span<const ExtendedOctreeImportPoint> points, int /*scanId*/) {
                for (const ExtendedOctreeImportPoint& point : points) {
                    if (point.position.isFinite())
                        visit(point.position);
                }
            });
        }
        if (!m_source.open())
            return sourceFailed("could not be opened");
        for (std::uint64_t index = 1; m_source.advancePoint(); ++index) {
            if (isCancelled())
                return NBCode::Cancelled;
            if (index % kPointsPerClockRead == 0)
                refreshProgress();
            NBVector3d position;
            m_source.getPosition(position);
            if (position.isFinite())
                visit(position);
        }
        return endOfPoints();
    }

    /// As `forEachPoint`, but `visit(points, scanId)` gets consecutive points of one scan with all their attributes,
    /// finite or not, and the scan id that the source gives them.
    template <class Visit>
    NBCode forEachRun(Visit visit)
    {
        if (auto* const engine = dynamic_cast<NBEngineStateDataSource*>(&m_source))
            return forEachRunOf(*engine, visit);
        if (!m_source.open())
            return sourceFailed("could not be opened");
        ExtendedOctreeImportPoint point;
        for (std::uint64_t index = 1; m_source.advancePoint(); ++index) {
            if (isCancelled())
                return NBCode::Cancelled;
            if (index % kPointsPerClockRead == 0)
                refreshProgress();
            readPoint(point);
            visit(std::span(&point, 1), m_source.getScanId());
        }
        return endOfPoints();
    }

private:
    static constexpr std::uint64_t kPointsPerClockRead = 1024;

    /// The engine's source reads its containers ahead on the pool and hands them on whole, sparing a call per value.
    template <class Visit>
    NBCode forEachRunOf(NBEngineStateDataSource& source, const Visit& visit)
    {
        const bool served = source.serveInRuns([&](std::span<const ExtendedOctreeImportPoint> points, int scanId) {
            if (isCancelled())
                return false;
            refreshProgress();
            visit(points, scanId);
            return true;
        });
        return served ? endOfPoints() : NBCode::Cancelled;
    }

    void readPoint(ExtendedOctreeImportPoint& point) const;
    NBCode endOfPoints() const;

    static NBCode sourceFailed(const std::string& how);

    float getProgress() const override;
    std::wstring getStatusText() const override;

    NBUnifiedDataSource& m_source;
    std::wstring m_activity;
};

} // namespace Varnholt::Stratavox::Export
