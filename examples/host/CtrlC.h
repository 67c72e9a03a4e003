#pragma once

#include <functional>

namespace Varnholt::Stratavox::Host {

/// Ctrl-C never ends the process at once: a project that is being loaded, or a job's staged output, would stay behind
/// in the temporary or the output folder. Instead it is remembered, the commands check it between their steps, and the
/// running job is cancelled, again and again until it has ended, since some jobs forget a cancel that reaches them
/// before they have started.

/// Call first of all, before any other thread is started: from then on Ctrl-C only sets `ctrlCPressed`.
void catchCtrlC();

/// Whether Ctrl-C has been pressed since `catchCtrlC`. Any thread may ask.
bool ctrlCPressed();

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
