#pragma once

#include <atomic>
#include <chrono>

namespace Varnholt::Stratavox {

/// A stopwatch on the steady clock. It reads 0 until started, and other threads may read it while it runs.
class NBTimer
{
public:
    /// Starts measuring from now.
    void start() { m_start = Clock::now(); }

    /// Goes back to 0, and runs on from there or stays stopped.
    void reset(bool keepRunning) { m_start = keepRunning ? Clock::now() : kStopped; }

    double getElapsedTimeInSec() const
    {
        const Clock::time_point start = m_start;
        return start == kStopped ? 0.0 : std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::time_point kStopped = Clock::time_point::min();

    std::atomic<Clock::time_point> m_start{kStopped};
};

} // namespace Varnholt::Stratavox
