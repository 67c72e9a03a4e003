#pragma once

#include <nbexport/foundation/threads/ThreadStartTesting.h>

namespace Varnholt::Stratavox::Testing {

/// While it lives, the library cannot start a thread, as when the system has none left to give.
class NoThreadsLeft
{
public:
    NoThreadsLeft() { Utility::Threading::Testing::refuseThreadStarts(true); }
    ~NoThreadsLeft() { Utility::Threading::Testing::refuseThreadStarts(false); }
    NoThreadsLeft(const NoThreadsLeft&) = delete;
    NoThreadsLeft& operator=(const NoThreadsLeft&) = delete;
};

} // namespace Varnholt::Stratavox::Testing
