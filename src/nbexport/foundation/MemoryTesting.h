#pragma once

// For the tests alone, and not installed: a host that used it would change every job of its process.

#include <nbexport/foundation/Memory.h>

#include <functional>

namespace Varnholt::Stratavox::Memory {

/// While it lives, `getMemoryStats` answers with these figures, on every thread.
class ScopedStats
{
public:
    /// Called by one thread at a time.
    using Source = std::function<NBMemoryStats()>;

    explicit ScopedStats(Source source);
    explicit ScopedStats(const NBMemoryStats& fixed);
    ~ScopedStats();
    ScopedStats(const ScopedStats&) = delete;
    ScopedStats& operator=(const ScopedStats&) = delete;

private:
    Source m_previous;
};

} // namespace Varnholt::Stratavox::Memory
