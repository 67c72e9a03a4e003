/*
 * Turns usage events into a name and a map of text properties, and hands them to the one sink the
 * host installed. The track methods build their event before any lock is taken and pass it to
 * `send`, which calls the sink under the mutex that `setSink` also takes. A sink is therefore
 * never swapped in the middle of a call.
 */
#include <nbexport/foundation/NBAnalytics.h>

#include <nbexport/foundation/geometry/NBBox.h>

#include <fmt/format.h>

#include <utility>

namespace Varnholt::Stratavox {
namespace {

std::string boundsText(const NBBox& bounds)
{
    // An empty box gives empty text, so the "bounds" property is still sent, but without numbers.
    if (bounds.isEmpty())
        return {};
    const NBVector3d& min = bounds.getMin();
    const NBVector3d& max = bounds.getMax();
    return fmt::format("{} {} {} {} {} {}", min.x, min.y, min.z, max.x, max.y, max.z);
}

} // namespace

NBAnalytics* NBAnalytics::getAnalyticsSingleton()
{
    // Never destroyed: a project that the host keeps in a static object reports its closing late.
    static auto* const analytics = new NBAnalytics;
    return analytics;
}

NBAnalytics::Sink NBAnalytics::setSink(Sink sink)
{
    const std::scoped_lock lock(m_mutex);
    return std::exchange(m_sink, std::move(sink));
}

void NBAnalytics::trackProjectExport(const NBString& projectId, const NBString& fileType, Properties properties)
{
    // Set after the caller's properties, so a "projectId" or "fileType" among them is overwritten.
    properties["projectId"] = projectId;
    properties["fileType"] = fileType;
    send({"ProjectExport", std::move(properties)});
}

void NBAnalytics::trackExportPanoImage(Properties properties)
{
    send({"ExportPanoImage", std::move(properties)});
}

void NBAnalytics::trackProjectLoad(const NBString& projectId, const NBBox& bounds, std::uint64_t pointCount,
                                   int scanCount, int regionCount, int classificationCount,
                                   const NBString& applicationName)
{
    send({"ProjectLoad",
          {{"projectId", projectId},
           {"bounds", boundsText(bounds)},
           {"pointCount", std::to_string(pointCount)},
           {"scanCount", std::to_string(scanCount)},
           {"regionCount", std::to_string(regionCount)},
           {"classificationCount", std::to_string(classificationCount)},
           {"applicationName", applicationName}}});
}

void NBAnalytics::trackProjectClose()
{
    send({"ProjectClose", {}});
}

void NBAnalytics::send(const Event& event)
{
    // Held while the sink runs, so a slow sink holds up other threads that report events.
    const std::scoped_lock lock(m_mutex);
    if (m_sink)
        m_sink(event);
}

} // namespace Varnholt::Stratavox
