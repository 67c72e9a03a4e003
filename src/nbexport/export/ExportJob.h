#pragma once

#include <nbexport/export/NBExportProcess.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Varnholt::Stratavox::Export {

/// What the jobs of this library have in common: the state that a host polls, the cancelled flag and the result.
///
/// A job does its work in `startLongRunningProcess` and reports through the protected operations. Every operation but
/// `start` may be called from any thread.
class ExportJob : public NBExportProcess
{
public:
    ExportJob() = default;
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    void start() override { run(); }
    void stop() override { cancel(); }
    NBCode getReturnCode() const override;
    NBExportProcessError getErrorDetails() const override;

    bool isCancelled() const override { return m_cancelled; }
    int getProgress() const override { return getTotalProgress(); }
    int getTotalProgress() const override { return m_progress; }
    std::uint64_t getRemainingTime() const override { return 0; }
    std::uint64_t getTotalRemainingTime() const override { return 0; }
    std::wstring getProgressString() const override;
    std::wstring getDialogTitle() const override;
    /// Sets the cancelled flag and ends a `pause`. The result is left to the job.
    void cancel() override;

protected:
    virtual void setProgress(int progress) { m_progress = progress; }
    void setProgressString(std::wstring text);
    void setDialogTitle(std::wstring title);
    void setResult(NBCode code, NBExportProcessError error = {});

    /// Calls `putInPlace`, which puts the finished output where the host expects it, unless the job is cancelled, and
    /// tells whether it was called and succeeded. A cancel that comes meanwhile waits for it, and so comes too late.
    [[nodiscard]] bool putInPlaceUnlessCancelled(const std::function<bool()>& putInPlace);

    /// Forgets a cancel that came before the run.
    void clearCancelled() { m_cancelled = false; }

    /// Waits this long, or until the job is cancelled.
    void pause(std::chrono::milliseconds duration);

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_progress{0};

    mutable std::mutex m_mutex; ///< Guards what follows.
    std::condition_variable m_cancelSignal;
    std::wstring m_progressString;
    std::wstring m_dialogTitle;
    NBCode m_code = NBCode::Success;
    NBExportProcessError m_error;
};

} // namespace Varnholt::Stratavox::Export
