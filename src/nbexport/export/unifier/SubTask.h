#pragma once

#include <nbexport/foundation/NBCode.h>
#include <nbexport/foundation/NBTimer.h>

#include <atomic>
#include <stop_token>
#include <string>

namespace Varnholt::Stratavox::Export {

/// A stage of the unifier. One thread runs it, once; any other may ask for its status or cancel it at any time.
class SubTask
{
public:
    SubTask() = default;
    SubTask(const SubTask&) = delete;
    SubTask& operator=(const SubTask&) = delete;
    virtual ~SubTask() = default;

    /// Also holds when it comes before `run`.
    virtual void cancel() { m_cancel.request_stop(); }

    /// Throws `RecordFileError` when a temporary file fails it, and passes on what its source or the allocator throws.
    /// Either way its threads have ended.
    virtual NBCode run() = 0;

    /// The stored progress from 0 to 1 and, unless `text` is null, a line for a progress dialog.
    virtual void getStatus(float* progress, std::wstring* text) const;

protected:
    bool isCancelled() const { return m_cancel.stop_requested(); }
    /// For waits that must end on a cancel, and for workers that end the stage when they fail.
    const std::stop_source& cancelSource() const { return m_cancel; }

    /// Stores `getProgress` for the pollers, at most five times a second. It reads the clock: call it per batch.
    void refreshProgress();

private:
    /// Computed on the stage's own thread.
    virtual float getProgress() const { return 0.0F; }
    virtual std::wstring getStatusText() const = 0;

    std::stop_source m_cancel;
    std::atomic<float> m_progress = 0.0F;
    NBTimer m_sinceRefresh;
    bool m_refreshed = false;
};

} // namespace Varnholt::Stratavox::Export
