#include <nbexport/export/unifier/SourceReadingTask.h>

#include <nbexport/foundation/NBLog.h>

namespace Varnholt::Stratavox::Export {

NBCode SourceReadingTask::sourceFailed(const std::string& how)
{
    NBLog::getLogFile()->addMessage("the point source " + how, false);
    return NBCode::Failure;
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
