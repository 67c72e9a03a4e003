#pragma once

#include <nbexport/export/ExportFileFormat.h>
#include <nbexport/export/ExportFlags.h>
#include <nbexport/export/ExportJob.h>
#include <nbexport/export/unifier/UnifierSettings.h>
#include <nbexport/foundation/files/NBUniqueNamer.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Varnholt::Stratavox {

class NBEngineState;

namespace Export {

/// Writes one file per user region of a project, named after the region, into one folder.
///
/// Each region in turn is shown alone and exported by a job of its own: a `UnifierTask` for NBS and NBP, otherwise an
/// `ExportProject`. A region that does not exist, is hidden or has no visible point is skipped. The first job that
/// does not succeed ends the run with its result; the files written before it stay. When `start` returns, the regions
/// are visible exactly as they were.
class ExportRegionsTask : public ExportJob
{
public:
    /// The ids are layer indices. `project`, as a rule an `NBProjectData`, is this job's alone while it runs.
    ExportRegionsTask(std::vector<int> regionIds, NBEngineState* project, ExportFileFormat format,
                      std::wstring outputFolder);

    /// For PTS and E57: intensity, colour and one point set, unless set.
    void setExportFlags(int flags) { m_exportFlags = flags; }
    /// For NBS and NBP.
    void setUnifierSettings(const UnifierSettings& settings) { m_unifierSettings = settings; }

    int getTotalRegionNumber() const { return static_cast<int>(m_regionIds.size()); }
    /// Counted from 1, skipped regions included.
    int getCurrentlyProcessingRegionNumber() const { return m_regionNumber; }

    /// The result is `Cancelled` at once. A cancel before `start` does not stop the run.
    void cancel() override;

protected:
    void startLongRunningProcess() override;

private:
    void exportRegions();
    void exportRegion(int regionId);
    bool hasVisiblePoint();
    void startAndPoll(NBExportProcess& subJob);
    void setRunningSubJob(NBExportProcess* subJob);
    void cancelRunningSubJob();
    /// Shows how far the running sub-job has come, or skips this poll when reading that needs memory that is refused.
    void showSubJobProgress(const NBExportProcess& subJob);
    void showRegionsDone(double regions);

    std::vector<int> m_regionIds;
    NBEngineState* m_project;
    ExportFileFormat m_format;
    std::wstring m_outputFolder;
    int m_exportFlags = ExportFlags::kIntensity | ExportFlags::kColor | ExportFlags::kMergeScans;
    UnifierSettings m_unifierSettings;
    NBUniqueNamer m_names;
    std::atomic<int> m_regionNumber = 0;

    std::mutex m_subJobMutex;
    NBExportProcess* m_runningSubJob = nullptr;
};

} // namespace Export
} // namespace Varnholt::Stratavox
