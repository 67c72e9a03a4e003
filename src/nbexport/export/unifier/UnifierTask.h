#pragma once

#include <nbexport/export/ExportFileFormat.h>
#include <nbexport/export/NBExportProcess.h>
#include <nbexport/export/unifier/UnifierSettings.h>
#include <nbexport/foundation/source/NBUnifiedDataSource.h>

#include <memory>
#include <string>

namespace Varnholt::Stratavox::Export {

/// Rebuilds the points of a source, however many, into one indexed scan with one point per voxel.
///
/// A path ending in ".nbp" gets a project around the scan, which then lies in the folder "<name> Support" beside it.
/// The project records the scan's absolute path as text: a path that is no UTF-8 fails the job before any work.
/// The job works in a folder "temp" beside its output. When `start` returns its temporary files are gone, and unless
/// it succeeded, earlier files at its paths are as they were.
///
/// It ends with `Success`, `Cancelled`, `NoPoints`, `ScanWriteFailed` (the scan or a temporary file), or `Failure`
/// (the source, the memory, a folder, the project, a project path that is no UTF-8, or an output that would replace a
/// file of the open project; the error record names the last four). Only an `NBEngineStateDataSource` tells which files
/// it reads: the input of any other source is replaced like any earlier file, after the last point has been read.
class UnifierTask : public NBExportProcess
{
public:
    /// `source` is read twice, and must outlive the job.
    UnifierTask(NBUnifiedDataSource& source, const std::wstring& path, const UnifierSettings& settings = {});
    ~UnifierTask() override;

    static bool isUnifiableFormat(ExportFileFormat format);
    static bool isUnifiableFormat(const std::wstring& path);

    void start() override { run(); }
    void stop() override { cancel(); }
    NBCode getReturnCode() const override;
    NBExportProcessError getErrorDetails() const override;

    /// Has no effect before `start`. Until the finished scan, or project, is in its place, it ends the job with
    /// `Cancelled` and leaves the earlier files; after that it changes neither the files nor the result.
    void cancel() override;
    /// True after a cancel, and after a run that a stage or the project's assembly failed. False after a run that
    /// failed before any stage ran (101 with a folder that could not be made, a project path that is no UTF-8, or
    /// an output that would overwrite an input), which has nothing to undo.
    bool isCancelled() const override;

    /// 0 to 100, over all stages.
    int getProgress() const override { return getTotalProgress(); }
    int getTotalProgress() const override;
    std::uint64_t getRemainingTime() const override;
    std::uint64_t getTotalRemainingTime() const override { return getRemainingTime(); }
    std::wstring getProgressString() const override;
    std::wstring getDialogTitle() const override;

    /// Seconds since `start`.
    double runTime() const;

protected:
    void startLongRunningProcess() override;

private:
    class Impl;

    std::unique_ptr<Impl> m_impl;
};

} // namespace Varnholt::Stratavox::Export
