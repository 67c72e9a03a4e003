#include <host/CtrlC.h>

#include <host/Outcome.h>

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>
#include <utility>

namespace Varnholt::Stratavox::Host {
namespace {

std::atomic<bool> pressed{false};

std::mutex cancelMutex; ///< Guards `cancelRunning`.
std::function<void()> cancelRunning;

void passOnPress()
{
    const std::scoped_lock lock(cancelMutex);
    if (cancelRunning)
        cancelRunning();
}

} // namespace

void catchCtrlC()
{
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // Blocked here, and so in every thread started later, which inherits the mask: the one thread below takes the
    // signal, and no system call of the library's threads is ever interrupted by it.
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    std::thread([interrupt] {
        int received = 0;
        while (sigwait(&interrupt, &received) == 0) {
            pressed = true;
            passOnPress();
        }
    }).detach();
}

bool ctrlCPressed()
{
    if (pressed)
        return true;
    // A press that the thread above has not yet taken, as on a busy machine, waits among the pending signals.
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1;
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
