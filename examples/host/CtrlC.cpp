#include <host/CtrlC.h>

#include <host/Outcome.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace Varnholt::Stratavox::Host {
namespace {

/// Each asks the host to end, and none leaves it time to remove what it has begun if it ends the process.
constexpr std::array kCancellingSignals{SIGINT, SIGTERM, SIGHUP};

/// Those of `kCancellingSignals` that the host was not started with ignored. Written before the thread that waits for
/// them starts, and only read after.
sigset_t caught;

/// The first of them to come, 0 before.
std::atomic<int> received{0};

std::mutex cancelMutex; ///< Guards `cancelRunning`.
std::function<void()> cancelRunning;

void passOnPress()
{
    const std::scoped_lock lock(cancelMutex);
    if (cancelRunning)
        cancelRunning();
}

void take(int signal)
{
    int none = 0;
    received.compare_exchange_strong(none, signal);
}

bool startedIgnored(int signal)
{
    struct sigaction current = {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

void catchCtrlC()
{
    sigemptyset(&caught);
    for (const int signal : kCancellingSignals) {
        // A blocked signal is kept for `sigwait` even while it is ignored, so one that the user wants ignored, such as
        // SIGHUP under `nohup`, must stay out of the set.
        if (!startedIgnored(signal))
            sigaddset(&caught, signal);
    }
    // Blocked here, and so in every thread started later, which inherits the mask: the one thread below takes the
    // signals, and no system call of the library's threads is ever interrupted by them.
    pthread_sigmask(SIG_BLOCK, &caught, nullptr);
    try {
        std::thread([] {
            int signal = 0;
            while (sigwait(&caught, &signal) == 0) {
                take(signal);
                passOnPress();
            }
        }).detach();
    } catch (const std::system_error& error) {
        pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
        throw std::runtime_error("cannot start a thread to watch for Ctrl-C: " + error.code().message());
    }
}

bool ctrlCPressed()
{
    if (received != 0)
        return true;
    // A signal that the thread above has not yet taken, as on a busy machine, waits among the pending ones.
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0)
        return false;
    for (const int signal : kCancellingSignals) {
        if (sigismember(&caught, signal) == 1 && sigismember(&pending, signal) == 1)
            take(signal);
    }
    return received != 0;
}

int cancellingSignal()
{
    const int signal = received;
    return signal == 0 ? SIGINT : signal;
}

void stopIfCtrlC()
{
    if (ctrlCPressed())
        throw Cancelled();
}

CancelOnCtrlC::CancelOnCtrlC(std::function<void()> cancel)
{
    const std::scoped_lock lock(cancelMutex);
    cancelRunning = std::move(cancel);
    if (ctrlCPressed())
        cancelRunning();
}

CancelOnCtrlC::~CancelOnCtrlC()
{
    const std::scoped_lock lock(cancelMutex);
    cancelRunning = nullptr;
}

} // namespace Varnholt::Stratavox::Host
