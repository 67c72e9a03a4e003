#pragma once

// For the tests alone, and not installed: a host that called it would change every job of its process.

#include <cstddef>

namespace Varnholt::Stratavox::Utility::Threading::Testing {

/// While true, every start of `startThread` and `startTask` fails as if the system had no thread left.
void refuseThreadStarts(bool refuse);

/// Lets the next `starts` starts succeed, and refuses those after them until `refuseThreadStarts(false)`.
void refuseThreadStartsAfter(std::size_t starts);

} // namespace Varnholt::Stratavox::Utility::Threading::Testing
