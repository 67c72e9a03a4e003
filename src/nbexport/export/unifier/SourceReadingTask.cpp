/*
 * Supports both reading loops: fills a point from the source's current position, decides once the
 * points run out whether the pass was complete, and passes on the source's own progress and
 * message.
 */
#include <nbexport/export/unifier/SourceReadingTask.h>

#include <nbexport/foundation/NBLog.h>

namespace Varnholt::Stratavox::Export {

NBCode SourceReadingTask::sourceFailed(const std::string& how)
{
    NBLog::getLogFile()->addMessage("the point source " + how, false);
    return NBCode::Failure;
}

void SourceReadingTask::readPoint(ExtendedOctreeImportPoint& point) const
{
    m_source.getPosition(point.position);
    m_source.getColor(point.color);
    m_source.getIntensity(point.intensity);
    m_source.getNormal(point.normal);
    m_source.getSegmentId(point.segmentId);
    m_source.getClassification(point.classification);
    m_source.getTimestamp(point.timestamp);
}

NBCode SourceReadingTask::endOfPoints() const
{
    // The loops end when the source hands out no further point, which alone does not tell the last
    // point from a failure, so the status decides.
    const bool complete = m_source.getStatus() == INBUserDataSource::Status::Success;
    return complete ? NBCode::Success : sourceFailed("failed before its last point");
}

float SourceReadingTask::getProgress() const
{
    return static_cast<float>(m_source.getStatusProgress());
}

std::wstring SourceReadingTask::getStatusText() const
{
    std::wstring message;
    m_source.getStatusMessage(message);
    return m_activity + message;
}

} // namespace Varnholt::Stratavox::Export
