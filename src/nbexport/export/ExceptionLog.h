#pragma once

namespace Varnholt::Stratavox::Export {

/// Logs the exception being handled as the reason why a job fails. Call it from a `catch (...)`: no exception may
/// leave a job's `start`.
void logCaughtException();

} // namespace Varnholt::Stratavox::Export
