#pragma once

namespace Varnholt::Stratavox::Utility::Threading {

/// Work that an `NBThread` can run.
class NBIThreadWorker
{
public:
    virtual ~NBIThreadWorker() = default;

    /// Does the whole work on the calling thread.
    virtual void start() = 0;
    /// Asks `start` to return soon. Called from another thread, possibly before `start` has begun.
    virtual void stop() = 0;
};

} // namespace Varnholt::Stratavox::Utility::Threading
