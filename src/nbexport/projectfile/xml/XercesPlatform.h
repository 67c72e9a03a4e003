#pragma once

namespace Varnholt::Stratavox::XercesPlatform {

/// Makes sure that Xerces is started for this process; any thread may call it, before each parse. Loading the library
/// starts nothing: the first call does, under a lock.
///
/// When the host has started Xerces already, the call only counts a use of it, as Xerces' `Initialize` does, and the
/// parses go through the host's memory manager and panic handler. Otherwise Xerces is started with a memory manager
/// and a panic handler of this library's, and the panic handler throws `std::bad_alloc` instead of ending the process.
/// Either way the use is given back only when the library is unloaded or the process ends, so that a host's own
/// `Terminate` does not stop Xerces under a later parse. Xerces allocates while it stops; when memory has run out
/// then, on this library's memory manager, a reserve set aside for that serves it, and whatever still fails of the stop
/// is left undone: the process or the library is ending.
///
/// Xerces cannot undo a start that failed half-way, nor do it again. So the memory that the start takes from the
/// memory manager is set aside first, in one block, and what can still fail is undone or finished later: a start that
/// failed for want of memory, in the memory manager or in ICU's allocation of the converter for the local code page,
/// throws `std::bad_alloc`, and the next call tries again. A start that failed otherwise, or took more than the block,
/// cannot be tried again, and every later call throws `std::bad_alloc`; one that finds no converter at all is tried
/// again by every call, and fails the same way.
void start();

} // namespace Varnholt::Stratavox::XercesPlatform
