#include <host/JobRunner.h>

#include <host/CtrlC.h>
#include <host/Outcome.h>
#include <host/Step.h>

#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <iomanip>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>

namespace Varnholt::Stratavox::Host {
namespace {

constexpr std::chrono::milliseconds kPollingPeriod{50};

/// One line of the terminal, redrawn in place and wiped at the end. Does nothing without a terminal.
class ProgressBar
{
public:
    ~ProgressBar() { wipe(); }

    /// Makes way for a line of output.
    void wipe() const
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

/// Starts `work` on a thread of its own, or says why it cannot.
std::future<void> startThread(const std::function<void()>& work)
{
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error& error) {
        throw std::runtime_error("cannot start a thread to run the work on: " + error.code().message());
    }
}

/// Runs `work` on a thread of its own and calls `poll` until it has ended; after a Ctrl-C, it does not start. When
/// `poll` throws, the work is stopped through `cancel` and waited for; but a poll that runs out of memory is only
/// passed over, as what it shows is caught up with by the next one, and the work may have put its file in place.
void runAndPoll(const std::function<void()>& work, const std::function<void()>& poll,
                const std::function<void()>& cancel)
{
    stopIfCtrlC();
    const CancelOnCtrlC cancelAtOnce(cancel);
    std::future<void> running = startThread(work);
    try {
        while (running.wait_for(kPollingPeriod) != std::future_status::ready) {
            try {
                poll();
            } catch (const std::bad_alloc&) {
                // Passed over, as said above.
            }
        }
    } catch (...) {
        cancel();
        running.wait();
        throw;
    }
    running.get();
}

void runWithProgressBar(Export::NBExportProcess& job, const std::function<void()>& watch)
{
    const ProgressBar bar;
    const auto look = [&] {
        if (watch) {
            bar.wipe();
            watch();
        }
    };
    try {
        runAndPoll([&] { job.start(); },
                   [&] {
                       // At every poll: a job that is cancelled just before it starts forgets it.
                       if (ctrlCPressed())
                           job.cancel();
                       look();
                       bar.show(job.getTotalProgress(), statusOf(job));
                   },
                   [&] { job.cancel(); });
    } catch (...) {
        // However the job ended, what it has put in place is named.
        look();
        throw;
    }
    look();
}

/// After a Ctrl-C, a job that did not succeed may have failed of the cancel, and the user asked for it to end.
NBCode outcomeOf(NBCode code)
{
    return ctrlCPressed() && code != NBCode::Success ? NBCode::Cancelled : code;
}

} // namespace

void runJob(Export::NBExportProcess& job, const std::wstring& output, const std::function<void()>& watch)
{
    runWithProgressBar(job, watch);
    const NBCode code = outcomeOf(job.getReturnCode());
    // The output is in place: what follows allocates nothing that could make that a failure.
    if (code == NBCode::Success) {
        markJobDone();
        requireSuccess(code, output);
        return;
    }
    const NBString concerned = job.getErrorDetails().getPath();
    requireSuccess(code, concerned.empty() ? output : concerned.w_str());
}

void runJobInFolder(Export::NBExportProcess& job, const std::wstring& folder, const std::function<void()>& watch)
{
    const bool existed = Filesystem::exists(folder);
    if (!Filesystem::createDirectory(folder, true)) {
        const int error = errno;
        throw std::runtime_error(withSystemReason(wideToUtf8(folder) + ": the folder cannot be created", error));
    }
    try {
        runJob(job, folder, watch);
    } catch (...) {
        // Only an empty folder can be removed this way.
        if (!existed)
            Filesystem::remove(folder);
        throw;
    }
}

void runWork(const std::function<bool(const std::stop_token&)>& work, const std::function<int()>& progress,
             const std::wstring& output)
{
    std::stop_source stop;
    bool succeeded = false;
    const ProgressBar bar;
    runAndPoll([&] { succeeded = work(stop.get_token()); },
               [&] {
                   if (ctrlCPressed())
                       stop.request_stop();
                   bar.show(progress(), L"");
               },
               [&] { stop.request_stop(); });
    if (!succeeded)
        requireSuccess(outcomeOf(NBCode::Failure), output);
}

} // namespace Varnholt::Stratavox::Host
