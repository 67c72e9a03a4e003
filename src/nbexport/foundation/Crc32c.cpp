#include <nbexport/foundation/Crc32c.h>

#include <isa-l/crc.h>

#include <algorithm>

namespace Varnholt::Stratavox {

std::uint32_t crc32c(const void* data, std::size_t size, std::uint32_t previous)
{
    // ISA-L takes an int as length, and a pointer to mutable bytes that it only reads.
    constexpr std::size_t kLargestStep = std::size_t{1} << 30;
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));

    std::uint32_t state = ~previous;
    for (std::size_t done = 0; done < size; done += kLargestStep)
        state = crc32_iscsi(bytes + done, static_cast<int>(std::min(size - done, kLargestStep)), state);
    return ~state;
}

} // namespace Varnholt::Stratavox
