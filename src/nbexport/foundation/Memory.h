#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Varnholt::Stratavox {

/// Physical memory in bytes.
struct NBMemoryStats
{
    std::uint64_t available = 0;
    std::uint64_t total = 0;
};

namespace Memory {

/// What this process may still use, and may use in all: the machine's memory, or the limit of the container it runs
/// in or of its address space where that is less. A call reads a few small system files, so ask per batch, not per
/// point. Any thread may ask.
void getMemoryStats(NBMemoryStats& stats);

/// What the process may still map under its address space limit, or nothing when it has none. Threads, allocator
/// arenas and mapped files count against it, as well as memory in use.
std::optional<std::uint64_t> addressSpaceLeft();

/// Gives memory that was freed back to the system. Until then the figures may go on counting it as used.
void returnFreedMemory();

/// Fresh memory of `bytes`, page-aligned, that the allocator does not keep when it is given back: `unmapPages` returns
/// it to the system at once. Null when there is no room.
void* mapPages(std::size_t bytes);
/// Gives the memory of `mapPages` back to the system at once.
void unmapPages(void* pages, std::size_t bytes);

/// The figures that the "proc" and "sys" trees below `root` describe; the running system's root is "/".
NBMemoryStats readSystemStats(const std::wstring& root);

} // namespace Memory
} // namespace Varnholt::Stratavox
