#pragma once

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

} // namespace Varnholt::Stratavox::Host
