#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Varnholt::Stratavox::Utility::Threading {

/// A lock for many readers or one writer. A waiting writer goes before new readers, so polling cannot starve it, but
/// a thread that already holds the lock, in either mode, may always take it shared again.
class NBReadWriteMutex
{
public:
    /// Holds the lock until it is destroyed. It belongs to the thread that created it.
    class ScopeLock
    {
    public:
        ScopeLock(const NBReadWriteMutex& mutex, bool exclusive);
        ~ScopeLock();
        ScopeLock(const ScopeLock&) = delete;
        ScopeLock& operator=(const ScopeLock&) = delete;

        /// Waits until no other thread holds the lock. Another writer may get in between.
        void upgradeToWriter();
        /// Lets readers in, and no writer in between.
        void downgradeToReader();

    private:
        const NBReadWriteMutex& m_mutex;
        bool m_exclusive;
    };

    [[nodiscard]] ScopeLock createScopeLock(bool exclusive) const { return {*this, exclusive}; }

private:
    using Guard = std::unique_lock<std::mutex>;

    void acquire(Guard& guard, bool exclusive) const;
    void release(bool exclusive) const;

    mutable std::mutex m_stateMutex;
    mutable std::condition_variable m_released;
    mutable std::vector<std::thread::id> m_readers; ///< One entry per shared hold.
    mutable std::thread::id m_writer;
    mutable int m_waitingWriters = 0;
};

} // namespace Varnholt::Stratavox::Utility::Threading
