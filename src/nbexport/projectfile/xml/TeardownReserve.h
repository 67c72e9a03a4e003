#pragma once

#include <cstddef>

namespace Varnholt::Stratavox {

/// A little memory, set aside for Xerces to take its objects apart when memory has run out. Xerces allocates in some
/// of its destructors (a content model of a document type is taken apart with a stack of its own, and so is one of
/// Xerces' own when it stops), and a failure there is an exception out of a destructor, which ends the process.
///
/// The pieces are handed out one after the other, and the memory is used from its start again once every piece is back:
/// what a destructor takes, it gives back before it returns. Owned by one memory manager; not for several threads at
/// once.
class TeardownReserve
{
public:
    /// Enough for the stack that takes apart a content model some 200 levels deep.
    static constexpr std::size_t kBytes = 8192;

    /// Null when `size` bytes no longer fit.
    void* take(std::size_t size) noexcept;
    /// Takes back a piece of its own; false, and nothing done, for any other memory.
    bool giveBack(const void* memory) noexcept;

private:
    alignas(std::max_align_t) std::byte m_bytes[kBytes]{};
    std::size_t m_used = 0;
    std::size_t m_pieces = 0;
};

} // namespace Varnholt::Stratavox
