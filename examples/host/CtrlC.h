#pragma once

#include <functional>

namespace Varnholt::Stratavox::Host {

/// Ctrl-C never ends the process at once: a project that is being loaded, or a job's staged output, would stay behind
/// in the temporary or the output folder. Instead it is remembered, the commands check it between their steps, and the
/// running job is cancelled, again and again until it has ended, since some jobs forget a cancel that reaches them
/// before they have started.
///
/// SIGTERM, which `kill`, service managers and timeouts send, and SIGHUP, which a closed terminal sends, are taken for
/// Ctrl-C (SIGINT) in all of this, and "Ctrl-C" below means any of the three. A signal that the host was started with
/// ignored, as `nohup` ignores SIGHUP, stays ignored. SIGQUIT still ends the process with a core dump.

/// Call first of all, before any other thread is started: from then on the three signals only set `ctrlCPressed`.
/// Throws when the thread that waits for them cannot be started.
void catchCtrlC();

/// Whether Ctrl-C has been pressed since `catchCtrlC`. Any thread may ask.
bool ctrlCPressed();

/// The signal that came first, or SIGINT if none has come.
int cancellingSignal();

/// Throws `Cancelled` once Ctrl-C has been pressed.
void stopIfCtrlC();

/// While it lives, a Ctrl-C also calls `cancel` at once, on the thread that takes the signal, so that a job that is
/// about to put its file in place hears of it in time; `cancel` must be safe to call from any thread. A press that
/// came before is passed on when it is made.
class CancelOnCtrlC
{
public:
    explicit CancelOnCtrlC(std::function<void()> cancel);
    ~CancelOnCtrlC();
    CancelOnCtrlC(const CancelOnCtrlC&) = delete;
    CancelOnCtrlC& operator=(const CancelOnCtrlC&) = delete;
};

} // namespace Varnholt::Stratavox::Host
