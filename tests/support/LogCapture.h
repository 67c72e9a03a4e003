#pragma once

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/text/NBString.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox::Testing {

/// Collects what is logged, from any thread, while it lives.
class LogCapture
{
public:
    /// `onMessage` lets a test step in at a message, on the thread that logs it.
    explicit LogCapture(const std::function<void(std::string_view)>& onMessage = {})
    {
        m_previous = NBLog::getLogFile()->setSink([this, onMessage](std::string_view text, bool isDetail) {
            if (onMessage)
                onMessage(text);
            const std::scoped_lock lock(m_mutex);
            m_messages.emplace_back(text);
            if (!isDetail)
                m_complaints.emplace_back(text);
        });
    }
    ~LogCapture() { NBLog::getLogFile()->setSink(std::move(m_previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> messages() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_messages;
    }

    /// The messages that are no detail, which a host shows its user.
    std::vector<std::string> complaints() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_complaints;
    }

    /// All messages, one per line.
    std::string text() const
    {
        std::string all;
        for (const std::string& message : messages())
            all += message + '\n';
        return all;
    }

    /// Whether some message holds this narrow or wide text.
    bool contains(const NBString& part) const { return text().find(part.utf8()) != std::string::npos; }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_complaints;
    NBLog::Sink m_previous;
};

} // namespace Varnholt::Stratavox::Testing
