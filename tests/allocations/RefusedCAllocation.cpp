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

// The C library's own allocator does the work and its `free` gives the memory back, as the C library allows for a
// program that replaces malloc, calloc and realloc (and the aligned forms, which it would otherwise serve itself).
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

namespace {

void* refused()
{
    errno = ENOMEM;
    return nullptr;
}

} // namespace

void* malloc(const std::size_t size)
{
    return Varnholt::Stratavox::Testing::refusesCAllocation() ? refused() : __libc_malloc(size);
}

void* calloc(const std::size_t count, const std::size_t size)
{
    return Varnholt::Stratavox::Testing::refusesCAllocation() ? refused() : __libc_calloc(count, size);
}

void* realloc(void* const memory, const std::size_t size)
{
    // A realloc to nothing frees, and cannot be refused.
    if (memory != nullptr && size == 0)
        return __libc_realloc(memory, size);
    return Varnholt::Stratavox::Testing::refusesCAllocation() ? refused() : __libc_realloc(memory, size);
}

void* memalign(const std::size_t alignment, const std::size_t size)
{
    return Varnholt::Stratavox::Testing::refusesCAllocation() ? refused() : __libc_memalign(alignment, size);
}

void* aligned_alloc(const std::size_t alignment, const std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** const memory, const std::size_t alignment, const std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* const made = memalign(alignment, size);
    if (made == nullptr)
        return ENOMEM;
    *memory = made;
    return 0;
}

} // extern "C"

#endif
