#pragma once

#include <nbexport/foundation/text/NBString.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace Varnholt::Stratavox {

class NBBox;

/// Usage events. Each goes to the sink that the host installed; without one, nothing is kept or sent anywhere.
/// Any thread may use it.
class NBAnalytics
{
public:
    using Properties = std::map<NBString, NBString>;

    struct Event
    {
        NBString name;
        Properties properties;
    };

    /// Receives one event at a time. It must not report events itself.
    using Sink = std::function<void(const Event&)>;

    static NBAnalytics* getAnalyticsSingleton();

    /// Installs a sink, or none, and returns the previous one, which is not called again.
    Sink setSink(Sink sink);

    /// "ProjectExport": the given properties, "projectId" and "fileType".
    void trackProjectExport(const NBString& projectId, const NBString& fileType, Properties properties);
    /// "ExportPanoImage": the given properties.
    void trackExportPanoImage(Properties properties);
    /// "ProjectLoad": "projectId", "bounds" (minimum, then maximum), "pointCount", "scanCount", "regionCount",
    /// "classificationCount" and "applicationName".
    void trackProjectLoad(const NBString& projectId, const NBBox& bounds, std::uint64_t pointCount, int scanCount,
                          int regionCount, int classificationCount, const NBString& applicationName);
    /// "ProjectClose", without properties.
    void trackProjectClose();

private:
    NBAnalytics() = default;

    void send(const Event& event);

    std::mutex m_mutex;
    Sink m_sink;
};

} // namespace Varnholt::Stratavox
