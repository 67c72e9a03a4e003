#pragma once

#include <nbexport/foundation/threads/ThreadStartTesting.h>

#include <cstddef>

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

/// While it lives, the library can start `starts` more threads, and none after them.
class FewThreadsLeft
{
public:
    explicit FewThreadsLeft(std::size_t starts) { Utility::Threading::Testing::refuseThreadStartsAfter(starts); }
    ~FewThreadsLeft() { Utility::Threading::Testing::refuseThreadStarts(false); }
    FewThreadsLeft(const FewThreadsLeft&) = delete;
    FewThreadsLeft& operator=(const FewThreadsLeft&) = delete;
};

} // namespace Varnholt::Stratavox::Testing
