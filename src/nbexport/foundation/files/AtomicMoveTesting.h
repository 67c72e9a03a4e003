#pragma once

// For the tests alone, and not installed: a host that called it would change every job of its process.

namespace Varnholt::Stratavox::Filesystem::Testing {

/// While true, `exchange` and `moveUnlessTaken` answer `Unsupported`, as on a file system that cannot make them.
void refuseAtomicMoves(bool refuse);

} // namespace Varnholt::Stratavox::Filesystem::Testing
