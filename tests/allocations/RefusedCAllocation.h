#pragma once

#include <cstddef>

namespace Varnholt::Stratavox::Testing {

/// While it lives, counts the requests of the C library's allocator (malloc, calloc, realloc and the aligned forms),
/// from any library and on any thread, the C library's own among them, and refuses one of them as a system that has
/// run out of memory would: the `refused`-th, counted from 1. With 0 it refuses none, and only counts. This program's
/// `operator new` takes its memory from malloc, so its requests count too. One at a time, and not beside the refusals
/// of RefusedAllocations.h.
///
/// Only this program has it, since it replaces the C library's allocator, and only without a sanitizer, which brings
/// an allocator of its own: `isAvailable` says whether this build has it.
class RefusedCAllocation
{
public:
    static bool isAvailable();

    explicit RefusedCAllocation(std::size_t refused);
    ~RefusedCAllocation();
    RefusedCAllocation(const RefusedCAllocation&) = delete;
    RefusedCAllocation& operator=(const RefusedCAllocation&) = delete;

    /// How many requests came so far, the refused one among them.
    std::size_t requests() const;
    /// Whether the refused one has come.
    bool hasRefused() const;
};

} // namespace Varnholt::Stratavox::Testing
