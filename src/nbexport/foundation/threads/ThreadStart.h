#pragma once

#include <functional>
#include <future>
#include <thread>

namespace Varnholt::Stratavox::Utility::Threading {

/// Every thread of the library is started here, so that a system without a thread to give takes one path: a
/// `std::system_error` on the thread that asked, which the job turns into a failure.

/// Runs `work` on a new thread.
std::thread startThread(std::function<void()> work);

/// Runs `work` on a new thread; the future holds its end or its exception, and waits for the thread when destroyed.
std::future<void> startTask(std::function<void()> work);

} // namespace Varnholt::Stratavox::Utility::Threading
