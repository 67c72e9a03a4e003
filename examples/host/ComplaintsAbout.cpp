#include <host/ComplaintsAbout.h>

#include <host/Outcome.h>

#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/ProjectPaths.h>

#include <thread>

namespace Varnholt::Stratavox::Host {

ComplaintsAbout::ComplaintsAbout(const std::wstring& path)
    : m_path(wideToUtf8(path)), m_supportFolder(wideToUtf8(Project::supportFolderOf(path)) + "/")
{
    NBLog::Sink earlier = NBLog::getLogFile()->setSink([this](std::string_view text, bool isDetail) {
        if (!isAbout(text))
            return tellEarlierSink(text, isDetail);
        const std::scoped_lock lock(m_mutex);
        if (!isDetail && m_first.empty())
            m_first = text.substr(0, text.find('\n'));
    });
    m_earlier = std::move(earlier);
    m_hasEarlier.store(true, std::memory_order_release);
}

ComplaintsAbout::~ComplaintsAbout()
{
    // A copy: a line that is being told may still use it. Once this returns, no line comes here any more.
    NBLog::getLogFile()->setSink(m_earlier);
}

void ComplaintsAbout::tellEarlierSink(std::string_view text, bool isDetail) const
{
    // A line may come between this sink's start and the moment it learns the earlier one; that takes no lock of the
    // log's, so the wait is short.
    while (!m_hasEarlier.load(std::memory_order_acquire))
        std::this_thread::yield();
    if (m_earlier)
        m_earlier(text, isDetail);
}

std::string ComplaintsAbout::first() const
{
    const std::scoped_lock lock(m_mutex);
    return m_first;
}

bool ComplaintsAbout::isAbout(std::string_view line) const
{
    const std::string_view subject = subjectOf(line);
    return subject == m_path || subject.starts_with(m_supportFolder);
}

} // namespace Varnholt::Stratavox::Host
