/*
 * Runs the worker on one thread and carries an exception from it to whoever joins.
 */
#include <nbexport/foundation/threads/NBThread.h>

#include <nbexport/foundation/threads/ThreadStart.h>

#include <chrono>
#include <utility>

namespace Varnholt::Stratavox::Utility::Threading {

NBThread::~NBThread()
{
    if (m_thread.joinable()) {
        stop();
        m_thread.join();
    }
}

void NBThread::start()
{
    // Until `join` is called, even a finished worker counts as started, so a second start does
    // nothing.
    if (m_thread.joinable())
        return;
    m_thread = startThread([this] {
        try {
            m_worker.start();
        } catch (...) {
            // An exception leaving the thread's function would end the process.
            m_failure = std::current_exception();
        }
    });
}

std::exception_ptr NBThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
    return std::exchange(m_failure, nullptr);
}

void NBThread::sleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace Varnholt::Stratavox::Utility::Threading
