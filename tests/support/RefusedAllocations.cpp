/*
 * Replaces the global operator new and delete with forms on malloc and free that can be told to
 * fail. The guard objects hold nothing themselves: they set process-wide atomics, which allocate()
 * consults. Both kinds share the refusal counter and reset it when they start.
 */
#include <support/RefusedAllocations.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace Varnholt::Stratavox::Testing {
namespace {

// The largest value stands for no limit.
std::atomic<std::size_t> refusedFrom{std::numeric_limits<std::size_t>::max()};
std::atomic<std::size_t> refusals{0};

std::atomic<bool> counting{false};
std::atomic<std::size_t> requestCount{0};
std::atomic<std::size_t> refusedRequest{0};

bool isRefusedByCount() noexcept
{
    if (!counting.load(std::memory_order_relaxed))
        return false;
    // The atomic increment gives each request its own number, starting at 1, so just one request
    // matches even when threads compete, and a refused number of 0 matches none.
    const std::size_t request = requestCount.fetch_add(1, std::memory_order_relaxed) + 1;
    return request == refusedRequest.load(std::memory_order_relaxed);
}

/// Null when refused or not there.
void* allocate(std::size_t size) noexcept
{
    // This runs inside operator new, so it must not allocate through it. A request refused for its
    // size does not reach the counting.
    if (size >= refusedFrom.load(std::memory_order_relaxed) || isRefusedByCount()) {
        refusals.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    // malloc may return null for 0 bytes, which would look like a refusal.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size)
{
    void* memory = allocate(size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

} // namespace

RefusedAllocations::RefusedAllocations(std::size_t bytes)
{
    refusals = 0;
    refusedFrom = bytes;
}

RefusedAllocations::~RefusedAllocations()
{
    refusedFrom = std::numeric_limits<std::size_t>::max();
}

std::size_t RefusedAllocations::count() const
{
    return refusals;
}

RefusedAllocation::RefusedAllocation(std::size_t refused)
{
    refusals = 0;
    requestCount = 0;
    refusedRequest = refused;
    // Switched on last, so that the first request counted meets the reset counters and the new
    // number to refuse.
    counting = true;
}

RefusedAllocation::~RefusedAllocation()
{
    counting = false;
}

std::size_t RefusedAllocation::requests() const
{
    return requestCount;
}

bool RefusedAllocation::hasRefused() const
{
    return refusals > 0;
}

} // namespace Varnholt::Stratavox::Testing

// The aligned forms are left to the standard library, which pairs them with its own deletes.
void* operator new(std::size_t size)
{
    return Varnholt::Stratavox::Testing::allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return Varnholt::Stratavox::Testing::allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    return Varnholt::Stratavox::Testing::allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    return Varnholt::Stratavox::Testing::allocate(size);
}

// All these deletes end in free, since all the replaced forms of new take their memory from
// malloc.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept
{
    std::free(memory);
}
