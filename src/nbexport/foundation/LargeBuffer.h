#pragma once

#include <cstdint>
#include <memory>

namespace Varnholt::Stratavox {

struct UnmapPages
{
    void operator()(std::uint8_t* first) const;

    std::size_t size = 0;
};

using LargeBuffer = std::unique_ptr<std::uint8_t[], UnmapPages>;

/// Zeroed bytes straight from the system, for a caller that is about to fill all of them. Touching many megabytes for
/// the first time can take longer than the work that fills them, most of all in a virtual machine; so they come in huge
/// pages where the system has them, and already touched by the worker pool. `size` is not 0. Throws `std::bad_alloc`.
LargeBuffer makeLargeBuffer(std::size_t size);

} // namespace Varnholt::Stratavox
