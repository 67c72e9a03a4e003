#pragma once

// For the tests alone, and not installed: a host that called it would change every job of its process.

namespace Varnholt::Stratavox::Utility::Threading::Testing {

/// While true, every start of `startThread` and `startTask` fails as if the system had no thread left.
void refuseThreadStarts(bool refuse);

} // namespace Varnholt::Stratavox::Utility::Threading::Testing
