#pragma once

#include <cstddef>

namespace Varnholt::Stratavox::Testing {

/// While it lives, every request of at least `bytes` bytes through `operator new` fails with `std::bad_alloc`, from
/// any library and on any thread, as when the address space is nearly used up. Only the test programs that build
/// RefusedAllocations.cpp in have it, since it replaces the global `operator new`. One at a time.
class RefusedAllocations
{
public:
    explicit RefusedAllocations(std::size_t bytes);
    ~RefusedAllocations();
    RefusedAllocations(const RefusedAllocations&) = delete;
    RefusedAllocations& operator=(const RefusedAllocations&) = delete;

    /// How many requests were refused so far.
    std::size_t count() const;
};

/// While it lives, counts the requests through `operator new`, from any library and on any thread, and refuses one of
/// them with `std::bad_alloc`: the `refused`-th, counted from 1. With 0 it refuses none, and only counts. Each request
/// is counted, whatever its size, so that a sweep over every `refused` fails each allocation of a call in turn. Only
/// the test programs that build RefusedAllocations.cpp in have it. One at a time, and not beside `RefusedAllocations`.
class RefusedAllocation
{
public:
    explicit RefusedAllocation(std::size_t refused);
    ~RefusedAllocation();
    RefusedAllocation(const RefusedAllocation&) = delete;
    RefusedAllocation& operator=(const RefusedAllocation&) = delete;

    /// How many requests came so far, the refused one among them.
    std::size_t requests() const;
    /// Whether the refused one has come.
    bool hasRefused() const;
};

} // namespace Varnholt::Stratavox::Testing
