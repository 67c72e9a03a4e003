#include <host/JobRunner.h>

#include <host/Outcome.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/Utf8.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <future>
#include <iomanip>
#include <iostream>

namespace Varnholt::Stratavox::Host {
namespace {

constexpr std::chrono::milliseconds kPollingPeriod{50};

std::atomic<bool> interrupted{false};

/// One line of the terminal, redrawn in place and wiped at the end. Does nothing without a terminal.
class ProgressBar
{
public:
    ~ProgressBar()
    {
        if (m_isTerminal)
            std::cerr << kWipeLine;
    }

    void show(int progress, const std::wstring& status) const
    {
        if (!m_isTerminal)
            return;
        const int percent = std::clamp(progress, 0, 100);
        std::string bar(static_cast<std::size_t>(percent) * kBarWidth / 100, '#');
        bar.resize(kBarWidth, '-');
        std::cerr << kWipeLine << '[' << bar << "] " << std::setw(3) << percent << "% "
                  << wideToUtf8(status.substr(0, kStatusWidth));
    }

private:
    static constexpr const char* kWipeLine = "\r\x1b[K";
    /// Together they fit 80 columns: a line that wraps cannot be wiped.
    static constexpr std::size_t kBarWidth = 18;
    static constexpr std::size_t kStatusWidth = 53;

    bool m_isTerminal = isatty(STDERR_FILENO) != 0;
};

/// The remaining time comes first, since a long status is cut off.
std::wstring statusOf(const Export::NBExportProcess& job)
{
    const std::uint64_t seconds = job.getTotalRemainingTime();
    return (seconds == 0 ? L"" : std::to_wstring(seconds) + L" s left  ") + job.getProgressString();
}

/// Runs `work` on a thread of its own and calls `poll` until it has ended.
void runAndPoll(const std::function<void()>& work, const std::function<void()>& poll)
{
    const auto previousHandler = std::signal(SIGINT, [](int) { interrupted = true; });
    std::future<void> running = std::async(std::launch::async, work);
    while (running.wait_for(kPollingPeriod) != std::future_status::ready)
        poll();
    std::signal(SIGINT, previousHandler);
    running.get();
}

void runWithProgressBar(Export::NBExportProcess& job)
{
    const ProgressBar bar;
    runAndPoll([&] { job.start(); },
               [&] {
                   if (interrupted)
                       job.cancel();
                   bar.show(job.getTotalProgress(), statusOf(job));
               });
}

} // namespace

void runJob(Export::NBExportProcess& job, const std::wstring& output)
{
    runWithProgressBar(job);
    const NBString concerned = job.getErrorDetails().getPath();
    requireSuccess(job.getReturnCode(), concerned.empty() ? output : concerned.w_str());
}

void runJobInFolder(Export::NBExportProcess& job, const std::wstring& folder)
{
    if (!Filesystem::createDirectory(folder, true))
        throw std::runtime_error(wideToUtf8(folder) + ": the folder cannot be created");
    runJob(job, folder);
}

void runWork(const std::function<bool(const std::stop_token&)>& work, const std::wstring& output)
{
    std::stop_source stop;
    bool succeeded = false;
    runAndPoll([&] { succeeded = work(stop.get_token()); },
               [&] {
                   if (interrupted)
                       stop.request_stop();
               });
    if (!succeeded)
        requireSuccess(stop.stop_requested() ? NBCode::Cancelled : NBCode::Failure, output);
}

} // namespace Varnholt::Stratavox::Host
