#include <nbexport/foundation/LargeBuffer.h>

#include <sys/mman.h>

#include <new>

namespace Varnholt::Stratavox {

void UnmapPages::operator()(std::uint8_t* first) const
{
    ::munmap(first, size);
}

LargeBuffer makeLargeBuffer(std::size_t size)
{
    void* const first = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (first == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(first, size, MADV_HUGEPAGE);
    return {static_cast<std::uint8_t*>(first), UnmapPages{size}};
}

} // namespace Varnholt::Stratavox
