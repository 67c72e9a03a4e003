#include <nbexport/export/ExportJob.h>

namespace Varnholt::Stratavox::Export {

NBCode ExportJob::getReturnCode() const
{
    const std::scoped_lock lock(m_mutex);
    return m_code;
}

NBExportProcessError ExportJob::getErrorDetails() const
{
    const std::scoped_lock lock(m_mutex);
    return m_error;
}

std::wstring ExportJob::getProgressString() const
{
    const std::scoped_lock lock(m_mutex);
    return m_progressString;
}

std::wstring ExportJob::getDialogTitle() const
{
    const std::scoped_lock lock(m_mutex);
    return m_dialogTitle;
}

void ExportJob::cancel()
{
    // Under the lock, so that the signal cannot fall between a pause's look at the flag and its wait.
    const std::scoped_lock lock(m_mutex);
    m_cancelled = true;
    m_cancelSignal.notify_all();
}

void ExportJob::setProgressString(std::wstring text)
{
    const std::scoped_lock lock(m_mutex);
    m_progressString = std::move(text);
}

void ExportJob::setDialogTitle(std::wstring title)
{
    const std::scoped_lock lock(m_mutex);
    m_dialogTitle = std::move(title);
}

void ExportJob::setResult(NBCode code, NBExportProcessError error)
{
    const std::scoped_lock lock(m_mutex);
    m_code = code;
    m_error = std::move(error);
}

bool ExportJob::putInPlaceUnlessCancelled(const std::function<bool()>& putInPlace)
{
    // `cancel` takes the same lock, so it comes either before the file is in place, and the file stays out, or after.
    const std::scoped_lock lock(m_mutex);
    return !m_cancelled && putInPlace();
}

void ExportJob::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    m_cancelSignal.wait_for(lock, duration, [this] { return m_cancelled.load(); });
}

} // namespace Varnholt::Stratavox::Export
