#pragma once

// For the tests alone, and not installed: a host that called it would change every job of its process.

namespace Varnholt::Stratavox::Testing {

/// While true, every fork of `forkJoin` and `parallelFor` runs both of its sides on the forking thread, as on a
/// machine with a single core.
void runForksInline(bool runInline);

} // namespace Varnholt::Stratavox::Testing
