#pragma once

// The C library's allocator, replaced in a program under test so that one of its allocations can be refused: malloc,
// calloc, realloc, memalign, aligned_alloc, posix_memalign, valloc and pvalloc, also where the C library calls them
// itself. Include it in one source file of the program, which defines `refusesCAllocation`: it counts a request and
// tells whether it is the one to refuse. The C library's own allocator does the rest and its `free` gives the memory
// back, as the C library allows for a program that replaces these.

#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace Varnholt::Stratavox::Testing {

/// Defined by the program that includes this; called once for each request, in any thread.
bool refusesCAllocation() noexcept;

/// A refused request, as the C library answers it.
inline void* refusedCAllocation()
{
    errno = ENOMEM;
    return nullptr;
}

} // namespace Varnholt::Stratavox::Testing

extern "C" {

void* malloc(const std::size_t size)
{
    using namespace Varnholt::Stratavox::Testing;
    return refusesCAllocation() ? refusedCAllocation() : __libc_malloc(size);
}

void* calloc(const std::size_t count, const std::size_t size)
{
    using namespace Varnholt::Stratavox::Testing;
    return refusesCAllocation() ? refusedCAllocation() : __libc_calloc(count, size);
}

void* realloc(void* const memory, const std::size_t size)
{
    using namespace Varnholt::Stratavox::Testing;
    // A realloc to nothing frees, and cannot be refused.
    if (memory != nullptr && size == 0)
        return __libc_realloc(memory, size);
    return refusesCAllocation() ? refusedCAllocation() : __libc_realloc(memory, size);
}

void* memalign(const std::size_t alignment, const std::size_t size)
{
    using namespace Varnholt::Stratavox::Testing;
    return refusesCAllocation() ? refusedCAllocation() : __libc_memalign(alignment, size);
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

void* valloc(const std::size_t size)
{
    using namespace Varnholt::Stratavox::Testing;
    return refusesCAllocation() ? refusedCAllocation() : __libc_valloc(size);
}

void* pvalloc(const std::size_t size)
{
    using namespace Varnholt::Stratavox::Testing;
    return refusesCAllocation() ? refusedCAllocation() : __libc_pvalloc(size);
}

} // extern "C"
