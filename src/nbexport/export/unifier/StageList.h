#pragma once

#include <nbexport/export/unifier/SubTask.h>
#include <nbexport/foundation/threads/NBReadWriteMutex.h>

#include <atomic>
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
};

} // namespace Varnholt::Stratavox::Export
