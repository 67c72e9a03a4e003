/*
 * Runs one ordinary export job per region by changing which layer of the project is in view before
 * the job starts. The job works on a thread of its own while the calling thread polls it, repeats
 * cancels to it and turns its progress into a share of the whole. Outcomes travel through the
 * task's return code, which the region loop checks after each region. The pointer to the running
 * sub-job is shared with the thread that calls `cancel`, so a mutex guards it.
 */
#include <nbexport/export/ExportRegionsTask.h>

#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/engine/selection/alPointSelectionManager.h>
#include <nbexport/export/ExceptionLog.h>
#include <nbexport/export/ExportProject.h>
#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/export/unifier/UnifierTask.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/SafeFileName.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/threads/ThreadStart.h>

#include <algorithm>
#include <new>

namespace Varnholt::Stratavox::Export {
namespace {

constexpr std::chrono::milliseconds kPollingPeriod{200};
constexpr std::wstring_view kNameOfUnnamedRegion = L"Region";

PointRegionManager& regionsOf(NBEngineState& project)
{
    return *project.getPointSelectionManager()->getPointRegionManager();
}

/// Remembers which regions are visible, and shows exactly those again when it goes.
class SavedVisibility
{
public:
    // Layers are read by index, but `isolateLayers` takes numbers that are one higher, so index 3
    // is kept as 4. The loop runs upwards, which leaves the list sorted as the binary search in
    // `wasShown` requires.
    explicit SavedVisibility(PointRegionManager& regions)
        : m_regions(regions), m_unassignedVisible(regions.getUnassignedRegionVisible())
    {
        for (int index = PointRegionManager::getMinRegionIndex(); index < regions.getNumUserRegions(); ++index) {
            if (regions.getLayerAt(index)->getLayerVisible())
                m_visibleNumbers.push_back(index + 1);
        }
    }
    ~SavedVisibility()
    {
        m_regions.isolateLayers(m_visibleNumbers);
        m_regions.setUnassignedRegionVisible(m_unassignedVisible);
    }
    SavedVisibility(const SavedVisibility&) = delete;
    SavedVisibility& operator=(const SavedVisibility&) = delete;

    // Answers from the saved list, because the layers' current visibility has changed once the
    // first region has been isolated.
    bool wasShown(int index) const
    {
        const alLayer* layer = m_regions.getLayerAt(index);
        return layer != nullptr && !layer->isLayerRemoved() && std::ranges::binary_search(m_visibleNumbers, index + 1);
    }

private:
    PointRegionManager& m_regions;
    bool m_unassignedVisible;
    std::vector<int> m_visibleNumbers;
};

} // namespace

ExportRegionsTask::ExportRegionsTask(std::vector<int> regionIds, NBEngineState* project, ExportFileFormat format,
                                     std::wstring outputFolder)
    : m_regionIds(std::move(regionIds)), m_project(project), m_format(format), m_outputFolder(std::move(outputFolder))
{}

void ExportRegionsTask::cancel()
{
    ExportJob::cancel();
    setResult(NBCode::Cancelled, getErrorDetails());
    cancelRunningSubJob();
}

void ExportRegionsTask::startLongRunningProcess()
{
    clearCancelled();
    try {
        exportRegions();
    } catch (...) {
        logCaughtException();
        setResult(NBCode::Failure);
    }
    if (getReturnCode() != NBCode::Success)
        setProgress(100);
}

void ExportRegionsTask::exportRegions()
{
    // Lives until the function is left, so an early return or an exception restores the regions
    // too.
    const SavedVisibility visibility(regionsOf(*m_project));
    for (const int regionId : m_regionIds) {
        ++m_regionNumber;
        // The last sub-job's success may have overwritten what `cancel` set.
        if (isCancelled())
            setResult(NBCode::Cancelled);
        else if (visibility.wasShown(regionId))
            exportRegion(regionId);
        if (getReturnCode() != NBCode::Success)
            return;
        showRegionsDone(m_regionNumber);
    }
}

void ExportRegionsTask::exportRegion(int regionId)
{
    PointRegionManager& regions = regionsOf(*m_project);
    regions.isolateLayer(regionId + 1);
    const std::wstring name =
        m_names.add(safeFileName(trimCopy(regions.getLayerAt(regionId)->getLayerName()), kNameOfUnnamedRegion));
    if (!hasVisiblePoint())
        return;

    const std::wstring path = Filesystem::combine(m_outputFolder, name + std::wstring(getExtensionForFormat(m_format)));
    if (UnifierTask::isUnifiableFormat(m_format)) {
        NBEngineStateDataSource source(*m_project, true);
        UnifierTask subJob(source, path, m_unifierSettings);
        startAndPoll(subJob);
    } else if (m_format != ExportFileFormat::Other) {
        ExportProject subJob(m_project, m_exportFlags, path);
        startAndPoll(subJob);
    }
}

bool ExportRegionsTask::hasVisiblePoint()
{
    NBEngineStateDataSource probe(*m_project, true);
    // One point is enough to decide. An empty region and an unreadable one can both give false,
    // and the status tells them apart: the first is skipped, the second ends the run.
    const bool found = probe.open() && probe.advancePoint();
    if (probe.getStatus() != INBUserDataSource::Status::Success)
        setResult(NBCode::Failure);
    return found;
}

void ExportRegionsTask::startAndPoll(NBExportProcess& subJob)
{
    // The thread works on a reference to the caller's local job, so this function must not be left
    // before the thread is done.
    std::future<void> running = Utility::Threading::startTask([&subJob] { subJob.start(); });
    setRunningSubJob(&subJob);
    do {
        // Again at every poll: a job forgets a cancel that reaches it before it has started.
        if (isCancelled())
            cancelRunningSubJob();
        showSubJobProgress(subJob);
    } while (running.wait_for(kPollingPeriod) != std::future_status::ready);
    // Cleared under the lock before the caller destroys the job, so a late `cancel` finds null and
    // not a dangling pointer.
    setRunningSubJob(nullptr);
    // Rethrows what the sub-job threw, which `startLongRunningProcess` turns into a failure.
    running.get();
    setResult(subJob.getReturnCode(), subJob.getErrorDetails());
}

void ExportRegionsTask::setRunningSubJob(NBExportProcess* subJob)
{
    const std::scoped_lock lock(m_subJobMutex);
    m_runningSubJob = subJob;
}

void ExportRegionsTask::cancelRunningSubJob()
{
    // Held during the call as well, so that `setRunningSubJob(nullptr)` waits and the job cannot
    // be destroyed in the middle of its `cancel`.
    const std::scoped_lock lock(m_subJobMutex);
    if (m_runningSubJob != nullptr)
        m_runningSubJob->cancel();
}

void ExportRegionsTask::showSubJobProgress(const NBExportProcess& subJob)
{
    try {
        // With region 3 of 4 in hand and its job at 50, this is 2.5 regions, shown as 62. The
        // clamp matters because a finished `ExportProject` stands at 200, which would count as two
        // regions.
        showRegionsDone(m_regionNumber - 1 + std::clamp(subJob.getProgress(), 0, 100) / 100.0);
    } catch (const std::bad_alloc&) {
        // Reading a job's progress may need memory. The next poll shows it; the sub-job runs on meanwhile, and its
        // end decides the region's.
    }
}

void ExportRegionsTask::showRegionsDone(double regions)
{
    setProgress(static_cast<int>(100.0 * regions / getTotalRegionNumber()));
}

} // namespace Varnholt::Stratavox::Export
