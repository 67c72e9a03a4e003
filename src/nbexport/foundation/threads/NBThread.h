#pragma once

#include <nbexport/foundation/threads/NBIThreadWorker.h>

#include <exception>
#include <thread>

namespace Varnholt::Stratavox::Utility::Threading {

/// Runs a worker on a thread of its own. The worker must outlive this object, which one thread controls.
class NBThread
{
public:
    explicit NBThread(NBIThreadWorker& worker) : m_worker(worker) {}
    /// Stops and joins a thread that has not been joined.
    ~NBThread();
    NBThread(const NBThread&) = delete;
    NBThread& operator=(const NBThread&) = delete;

    /// Calls the worker's `start` on a new thread. Throws `std::system_error` when the system has none to give.
    void start();
    /// Calls the worker's `stop`, and does not wait.
    void stop() { m_worker.stop(); }
    /// Waits for the worker's `start` to end. Returns the exception that ended it, or null.
    std::exception_ptr join();

    static void sleep(unsigned milliseconds);

private:
    NBIThreadWorker& m_worker;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace Varnholt::Stratavox::Utility::Threading
