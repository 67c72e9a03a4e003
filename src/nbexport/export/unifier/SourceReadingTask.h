#pragma once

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
        const bool complete = m_source.getStatus() == INBUserDataSource::Status::Success;
        return complete ? NBCode::Success : sourceFailed("failed before its last point");
    }

private:
    static constexpr std::uint64_t kPointsPerClockRead = 1024;

    static NBCode sourceFailed(const std::string& how);

    float getProgress() const override;
    std::wstring getStatusText() const override;

    NBUnifiedDataSource& m_source;
    std::wstring m_activity;
};

} // namespace Varnholt::Stratavox::Export
