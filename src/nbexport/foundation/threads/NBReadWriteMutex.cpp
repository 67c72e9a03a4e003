/*
 * Keeps the whole lock state, namely the writer, one entry per shared hold and the count of
 * waiting writers, under one short-lived mutex. Scope locks change it through `acquire` and
 * `release`, which expect that mutex to be held; waiting gives it up until a release signals.
 */
#include <nbexport/foundation/threads/NBReadWriteMutex.h>

#include <algorithm>

namespace Varnholt::Stratavox::Utility::Threading {

void NBReadWriteMutex::acquire(Guard& guard, bool exclusive) const
{
    const std::thread::id self = std::this_thread::get_id();
    const std::thread::id nobody;
    const auto isSelf = [self](std::thread::id reader) { return reader == self; };

    // The thread's own shared holds do not block it, but an exclusive hold does, even its own.
    if (exclusive) {
        ++m_waitingWriters;
        m_released.wait(guard,
                        [&] { return m_writer == nobody && std::all_of(m_readers.begin(), m_readers.end(), isSelf); });
        --m_waitingWriters;
        m_writer = self;
        return;
    }
    // A thread with a hold skips the wait: a waiting writer needs that hold released, so each
    // would wait for the other.
    if (m_writer != self && std::none_of(m_readers.begin(), m_readers.end(), isSelf))
        m_released.wait(guard, [&] { return m_writer == nobody && m_waitingWriters == 0; });
    m_readers.push_back(self);
}

void NBReadWriteMutex::release(bool exclusive) const
{
    if (exclusive)
        m_writer = {};
    else
        m_readers.erase(std::find(m_readers.begin(), m_readers.end(), std::this_thread::get_id()));
    // Readers and writers wait here on different conditions, so waking just one could pick a
    // thread that cannot go on.
    m_released.notify_all();
}

NBReadWriteMutex::ScopeLock::ScopeLock(const NBReadWriteMutex& mutex, bool exclusive)
    : m_mutex(mutex), m_exclusive(exclusive)
{
    Guard guard(m_mutex.m_stateMutex);
    m_mutex.acquire(guard, m_exclusive);
}

NBReadWriteMutex::ScopeLock::~ScopeLock()
{
    const Guard guard(m_mutex.m_stateMutex);
    m_mutex.release(m_exclusive);
}

void NBReadWriteMutex::ScopeLock::upgradeToWriter()
{
    if (m_exclusive)
        return;
    // Giving up the shared hold first keeps two upgrading threads from waiting for each other.
    Guard guard(m_mutex.m_stateMutex);
    m_mutex.release(false);
    m_mutex.acquire(guard, true);
    m_exclusive = true;
}

void NBReadWriteMutex::ScopeLock::downgradeToReader()
{
    if (!m_exclusive)
        return;
    Guard guard(m_mutex.m_stateMutex);
    // Still the writer, this thread gets its shared entry without waiting, and that entry then
    // keeps other writers out.
    m_mutex.acquire(guard, false);
    m_mutex.release(true);
    m_exclusive = false;
}

} // namespace Varnholt::Stratavox::Utility::Threading
