/*
 * Numbers the allocator's requests while a `RefusedCAllocation` lives and picks the one to refuse.
 * The object holds no state: its constructor and destructor switch shared atomics, which
 * `refusesCAllocation` reads at each request. That function runs inside the allocator, so it must
 * not allocate.
 */
#include "RefusedCAllocation.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NBEXPORT_TEST_REPLACES_MALLOC 0
#else
#define NBEXPORT_TEST_REPLACES_MALLOC 1
#endif

namespace Varnholt::Stratavox::Testing {
namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> requestCount{0};
std::atomic<std::size_t> refusedRequest{0};
std::atomic<bool> refusedOne{false};

} // namespace

/// Counts a request, and tells whether it is the one to refuse. Called by the allocator below.
bool refusesCAllocation() noexcept
{
    if (!counting.load(std::memory_order_relaxed))
        return false;
    // `fetch_add` returns the count before the addition, so the third request gets 2 + 1 = 3.
    // Numbers start at 1, so a `refusedRequest` of 0 matches none.
    const std::size_t request = requestCount.fetch_add(1, std::memory_order_relaxed) + 1;
    if (request != refusedRequest.load(std::memory_order_relaxed))
        return false;
    refusedOne.store(true, std::memory_order_relaxed);
    return true;
}

bool RefusedCAllocation::isAvailable()
{
    return NBEXPORT_TEST_REPLACES_MALLOC != 0;
}

RefusedCAllocation::RefusedCAllocation(const std::size_t refused)
{
    refusedOne = false;
    requestCount = 0;
    refusedRequest = refused;
    // Set last, after the count and the number to refuse are reset.
    counting = true;
}

RefusedCAllocation::~RefusedCAllocation()
{
    counting = false;
}

std::size_t RefusedCAllocation::requests() const
{
    return requestCount;
}

bool RefusedCAllocation::hasRefused() const
{
    return refusedOne;
}

} // namespace Varnholt::Stratavox::Testing

#if NBEXPORT_TEST_REPLACES_MALLOC
#include <support/preload/ReplacedCAllocator.h>
#endif
