/*
 * Hands out pieces of a fixed buffer by moving an offset forward, and counts them so that the
 * offset returns to zero with the last.
 */
#include <nbexport/projectfile/xml/TeardownReserve.h>

#include <algorithm>
#include <functional>

namespace Varnholt::Stratavox {

void* TeardownReserve::take(const std::size_t size) noexcept
{
    constexpr std::size_t kAlignment = alignof(std::max_align_t);
    // Tested before rounding up, where a huge size would wrap around to a small one.
    if (size > kBytes)
        return nullptr;
    // A request of nothing still gets a piece of its own.
    const std::size_t rounded = std::max<std::size_t>(1, (size + kAlignment - 1) / kAlignment) * kAlignment;
    if (rounded > kBytes - m_used)
        return nullptr;
    void* const piece = m_bytes + m_used;
    m_used += rounded;
    ++m_pieces;
    return piece;
}

bool TeardownReserve::giveBack(const void* const memory) noexcept
{
    // Unlike the built-in `<`, `std::less` also orders pointers into unrelated memory.
    const std::less<const void*> before;
    if (before(memory, m_bytes) || !before(memory, m_bytes + kBytes))
        return false;
    if (--m_pieces == 0)
        m_used = 0;
    return true;
}

} // namespace Varnholt::Stratavox
