#pragma once

namespace Varnholt::Stratavox::XercesPlatform {

/// Starts Xerces for this process unless that has been done; any thread may call it, before each parse.
///
/// Xerces cannot undo a start that failed half-way, nor do it again: it would stay half-started for good. So the
/// memory that the start takes from Xerces' memory manager is set aside first, in one block, and a start fails
/// only before Xerces is touched, with `std::bad_alloc`, and is tried again by the next call. Xerces' other failures
/// (a panic, which its own handler answers by ending the process) throw `std::bad_alloc` too; a start that fails so
/// cannot be tried again, and every later call throws. That can happen only when the library is loaded, which starts
/// Xerces before any call. Xerces is stopped when the process ends.
void start();

} // namespace Varnholt::Stratavox::XercesPlatform
