#pragma once

#include <nbexport/export/unifier/NBSExporter.h>
#include <nbexport/export/unifier/SubTask.h>

namespace Varnholt::Stratavox::Export {

/// The fourth stage: has the exporter index the points it received and write the scan file.
template <class Point>
class WriteNbsTask final : public SubTask
{
public:
    explicit WriteNbsTask(NBSExporter<Point>& exporter) : m_exporter(exporter) {}

    NBCode run() override
    {
        if (m_exporter.writeOutNBS(cancelSource().get_token()))
            return NBCode::Success;
        return isCancelled() ? NBCode::Cancelled : NBCode::ScanWriteFailed;
    }

    /// The progress is the exporter's, which any thread may read.
    void getStatus(float* progress, std::wstring* text) const override
    {
        SubTask::getStatus(progress, text);
        *progress = static_cast<float>(m_exporter.getProgress() * 0.01);
    }

private:
    std::wstring getStatusText() const override { return L"Exporting NBS file"; }

    NBSExporter<Point>& m_exporter;
};

} // namespace Varnholt::Stratavox::Export
