/*
 * Maps anonymous pages and has the worker pool write to them before the caller gets them, so that
 * the caller's own writes do not wait for the kernel to supply them.
 */
#include <nbexport/foundation/LargeBuffer.h>

#include <nbexport/foundation/threads/ForkJoin.h>

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace Varnholt::Stratavox {
namespace {

constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kHugePageSize = 512 * kPageSize;

void touchOnThePool(std::uint8_t* first, std::size_t size)
{
    // Rounded up, so 5 MiB make three tasks, the last with 1 MiB.
    parallelFor((size + kHugePageSize - 1) / kHugePageSize, [=](std::size_t hugePage) {
        const std::size_t end = std::min(size, (hugePage + 1) * kHugePageSize);
        for (std::size_t offset = hugePage * kHugePageSize; offset < end; offset += kPageSize)
            first[offset] = 0;
    });
}

} // namespace

void UnmapPages::operator()(std::uint8_t* first) const
{
    ::munmap(first, size);
}

LargeBuffer makeLargeBuffer(std::size_t size)
{
    void* const first = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (first == MAP_FAILED)
        throw std::bad_alloc();
    // Owned before the touching, so that an exception from there unmaps the pages.
    LargeBuffer buffer(static_cast<std::uint8_t*>(first), UnmapPages{size});
    ::madvise(first, size, MADV_HUGEPAGE);
    touchOnThePool(buffer.get(), size);
    return buffer;
}

} // namespace Varnholt::Stratavox
