#pragma once

#include <nbexport/foundation/threads/NBIThreadWorker.h>

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <utility>

namespace Varnholt::Stratavox::Export {

/// A thread of the build stage. One that fails cancels the stage, so that nobody goes on waiting for it, and the stage
/// finds the exception when it joins the thread.
class TreeWorker : public Utility::Threading::NBIThreadWorker
{
public:
    void start() final
    {
        try {
            work();
        } catch (...) {
            cancelStage();
            throw;
        }
    }

protected:
    using Lock = std::unique_lock<std::mutex>;

    explicit TreeWorker(std::stop_source stageCancel) : m_stageCancel(std::move(stageCancel)) {}

    bool isCancelled() const { return m_stageCancel.stop_requested(); }
    void cancelStage() { m_stageCancel.request_stop(); }

    /// Guards whatever the conditions of the waits read.
    Lock lockState() { return Lock(m_mutex); }
    void wakeWaiters() { m_changed.notify_all(); }

    /// False when the stage was cancelled.
    template <class Condition>
    bool waitUntil(Lock& lock, Condition condition)
    {
        return m_changed.wait(lock, m_stageCancel.get_token(), condition) && !isCancelled();
    }

    /// The same, but it waits no longer than `period`.
    template <class Condition>
    bool waitAtMost(Lock& lock, std::chrono::milliseconds period, Condition condition)
    {
        m_changed.wait_for(lock, m_stageCancel.get_token(), period, condition);
        return !isCancelled();
    }

private:
    virtual void work() = 0;

    std::stop_source m_stageCancel;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
};

} // namespace Varnholt::Stratavox::Export
