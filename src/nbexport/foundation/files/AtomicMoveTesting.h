#pragma once

// For the tests alone, and not installed: a host that called it would change every job of its process.

namespace Varnholt::Stratavox::Filesystem::Testing {

/// While true, the renames of `exchange` and `moveUnlessTaken` answer `Unsupported`, as on a file system that knows
/// no such flags; `moveUnlessTaken` then goes by a second name.
void refuseAtomicMoves(bool refuse);

/// While not 0, giving a file a second name fails with this `errno` value, such as EPERM on a file system without them.
void refuseLinks(int error);

} // namespace Varnholt::Stratavox::Filesystem::Testing
