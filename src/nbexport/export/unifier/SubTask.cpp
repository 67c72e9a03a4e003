/*
 * Lets the thread that runs a stage store its progress now and then, so that pollers read a stored
 * value instead of computing one.
 */
#include <nbexport/export/unifier/SubTask.h>

namespace Varnholt::Stratavox::Export {

namespace {

constexpr double kRefreshSeconds = 0.2;

} // namespace

void SubTask::getStatus(float* progress, std::wstring* text) const
{
    *progress = m_progress;
    if (text != nullptr)
        *text = getStatusText();
}

void SubTask::refreshProgress()
{
    // The first call stores at once, a later one only after the interval.
    if (m_refreshed && m_sinceRefresh.getElapsedTimeInSec() <= kRefreshSeconds)
        return;
    m_refreshed = true;
    m_sinceRefresh.start();
    m_progress = getProgress();
}

} // namespace Varnholt::Stratavox::Export
