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

/// Zeroed bytes straight from the system, in huge pages where it has them: touching many megabytes of ordinary pages
/// for the first time can take longer than the work that fills them. `size` is not 0. Throws `std::bad_alloc`.
LargeBuffer makeLargeBuffer(std::size_t size);

} // namespace Varnholt::Stratavox
