#pragma once

#include <atomic>
#include <mutex>

namespace Varnholt::Stratavox::Utility::Threading {

/// The ordinary lock. Take it with `std::scoped_lock`.
using NBMutex = std::mutex;

/// A small lock for data that is rarely contended. A thread that finds it taken spins briefly, then sleeps.
/// Take it with `std::scoped_lock`.
class NBSpinMutex
{
public:
    void lock() noexcept
    {
        State expected = State::Free;
        if (m_state.compare_exchange_strong(expected, State::Taken, std::memory_order_acquire))
            return;
        while (m_state.exchange(State::Awaited, std::memory_order_acquire) != State::Free)
            m_state.wait(State::Awaited, std::memory_order_relaxed);
    }

    void unlock() noexcept
    {
        if (m_state.exchange(State::Free) == State::Awaited)
            m_state.notify_all();
    }

private:
    enum class State
    {
        Free,
        Taken,
        Awaited
    };

    std::atomic<State> m_state{State::Free};
};

} // namespace Varnholt::Stratavox::Utility::Threading
