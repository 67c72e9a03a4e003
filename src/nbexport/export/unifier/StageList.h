#pragma once

#include <nbexport/export/unifier/SubTask.h>
#include <nbexport/foundation/threads/NBReadWriteMutex.h>

#include <atomic>
#include <mutex>
#include <span>
#include <string>

namespace Varnholt::Stratavox::Export {

/// Runs stages one after another, and shows them to other threads as one piece of work.
class StageList
{
public:
    struct Stage
    {
        double weight; ///< Its share of the time, in any unit.
        SubTask* task;
    };

    /// Runs the stages until one does not succeed, and answers with its code, or passes on its exception. No other
    /// thread touches a stage after that.
    NBCode run(std::span<const Stage> stages);

    /// Reaches every stage, and holds for a `run` that has not begun yet, until `clearCancel`.
    void cancel();
    /// Calls `finish` unless the job has been cancelled, as one step to `cancel`: a cancel comes either before it,
    /// which then does not run, or after it has returned. For what puts a finished file in its place.
    template <class Finish>
    bool finishUnlessCancelled(Finish finish)
    {
        const std::scoped_lock finishing(m_finishing);
        return !m_cancelled && finish();
    }
    void clearCancel() { m_cancelled = false; }
    bool isCancelled() const { return m_cancelled; }

    /// From 0 to 1. After a run it is 1, unless the first stage did not succeed.
    double getProgress() const;
    /// The running stage's, or "Completed".
    std::wstring getStatusText() const;

private:
    NBCode runEach();
    void publish(std::span<const Stage> stages);

    Utility::Threading::NBReadWriteMutex m_lock; ///< Only the running thread changes the list.
    std::span<const Stage> m_stages;
    std::atomic<std::size_t> m_current = 0;
    std::atomic<bool> m_cancelled = false;
    std::mutex m_finishing; ///< Held while the flag is set, and while a finished file is put in place.
};

} // namespace Varnholt::Stratavox::Export
