/*
 * Passes messages as UTF-8 to the host's sink under one mutex. `setSink` takes it too, so the
 * previous sink has finished its last call by the time it is returned.
 */
#include <nbexport/foundation/NBLog.h>

#include <nbexport/foundation/text/Utf8.h>

#include <utility>

namespace Varnholt::Stratavox {

NBLog* NBLog::getLogFile()
{
    // Never destroyed: destructors of the host's static objects may still log.
    static auto* const log = new NBLog;
    return log;
}

NBLog::Sink NBLog::setSink(Sink sink)
{
    const std::scoped_lock lock(m_mutex);
    return std::exchange(m_sink, std::move(sink));
}

void NBLog::addMessage(std::string_view utf8, bool isDetail)
{
    const std::scoped_lock lock(m_mutex);
    // Without a sink the message is dropped, not kept for a later one.
    if (m_sink)
        m_sink(utf8, isDetail);
}

void NBLog::addMessage(std::wstring_view text, bool isDetail)
{
    addMessage(wideToUtf8(text), isDetail);
}

void logFileProblem(std::wstring_view path, std::string_view problem)
{
    NBLog::getLogFile()->addMessage(wideToUtf8(path).append(": ").append(problem), false);
}

} // namespace Varnholt::Stratavox
