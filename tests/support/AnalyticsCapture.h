/*
 * Swaps the sink of the shared analytics object for one that stores what is sent, and puts the
 * former sink back at the end.
 */
#pragma once

#include <nbexport/foundation/NBAnalytics.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox::Testing {

/// Collects the analytics events, as UTF-8, while it lives. Read them once the work that sends them has ended.
class AnalyticsCapture
{
public:
    struct Event
    {
        std::string name;
        std::map<std::string, std::string> properties;
    };

    AnalyticsCapture()
    {
        // The sink holds `this`, so the object must stay where it is, hence no copies. Captures
        // that overlap must end in reverse order, since each puts back the sink it found.
        m_previous = NBAnalytics::getAnalyticsSingleton()->setSink([this](const NBAnalytics::Event& sent) {
            Event& event = m_events.emplace_back();
            event.name = sent.name.utf8();
            for (const auto& [key, value] : sent.properties)
                event.properties[key.utf8()] = value.utf8();
        });
    }
    ~AnalyticsCapture() { NBAnalytics::getAnalyticsSingleton()->setSink(std::move(m_previous)); }
    AnalyticsCapture(const AnalyticsCapture&) = delete;
    AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

    const std::vector<Event>& events() const { return m_events; }

private:
    std::vector<Event> m_events;
    NBAnalytics::Sink m_previous;
};

} // namespace Varnholt::Stratavox::Testing
