#include <nbexport/export/unifier/MemoryBudget.h>

#include <nbexport/export/unifier/ChunkPool.h>
#include <nbexport/foundation/Memory.h>

#include <algorithm>
#include <new>

namespace Varnholt::Stratavox::Export {

namespace {

constexpr double kAmpleBytes = 2.0 * 1024 * 1024 * 1024;
constexpr double kAmpleShare = 0.2;
constexpr std::uint64_t kRoomPerPoint = 400;

double ratioOf(const NBMemoryStats& stats)
{
    const auto available = static_cast<double>(stats.available);
    return std::max(available / kAmpleBytes, available / (kAmpleShare * static_cast<double>(stats.total)));
}

NBMemoryStats currentStats()
{
    NBMemoryStats stats;
    Memory::getMemoryStats(stats);
    if (ratioOf(stats) <= 1.0) {
        // What is missing may be what spilled leaves have left with the allocator.
        Memory::returnFreedMemory();
        Memory::getMemoryStats(stats);
    }
    return stats;
}

bool canAllocate(std::uint64_t bytes)
{
    void* const block = ::operator new(bytes, std::nothrow);
    const bool granted = block != nullptr;
    ::operator delete(block);
    return granted;
}

/// While the tree is built, the blocks that spilled leaves gave back are the first that growing leaves take.
NBMemoryStats statsWithPool()
{
    NBMemoryStats stats = currentStats();
    stats.available += ChunkPool::freeBytes();
    return stats;
}

} // namespace

double memoryRatio()
{
    return ratioOf(statsWithPool());
}

bool hasRoomForBatch(std::size_t pointCount)
{
    const NBMemoryStats stats = statsWithPool();
    return ratioOf(stats) > 1.0 && stats.available > kRoomPerPoint * pointCount;
}

std::uint64_t sortBudget()
{
    return usableShareOf(currentStats().available);
}

std::uint64_t findLargestBuffer(std::uint64_t wanted, std::uint64_t tolerance)
{
    // A system that overcommits grants memory it does not have, and ends the process that goes on to use it.
    const std::uint64_t available = currentStats().available;
    std::uint64_t works = 0;
    std::uint64_t fails = wanted;
    while (fails - works > 1 && (works == 0 || fails - works > tolerance)) {
        const std::uint64_t size = works + (fails - works) / 2;
        (size <= available && canAllocate(size) ? works : fails) = size;
    }
    return works;
}

} // namespace Varnholt::Stratavox::Export
