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

} // namespace Varnholt::Stratavox::Testing
