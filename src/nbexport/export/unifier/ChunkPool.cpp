#include <nbexport/export/unifier/ChunkPool.h>

#include <nbexport/foundation/Memory.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace Varnholt::Stratavox::Export::ChunkPool {
namespace {

/// Blocks are cut from slabs of this size, which go back to the system whole.
constexpr std::size_t kSlabBytes = std::size_t{8} << 20U;
constexpr std::size_t kChunksPerSlab = kSlabBytes / kChunkBytes;

std::mutex poolMutex;
// Guarded by `poolMutex`.
std::vector<std::byte*> slabs; ///< In the order of their addresses.
std::vector<std::byte*> freeChunks;

void addSlab()
{
    auto* const slab = static_cast<std::byte*>(Memory::mapPages(kSlabBytes));
    if (slab == nullptr)
        throw std::bad_alloc();
    try {
        slabs.insert(std::ranges::upper_bound(slabs, slab), slab);
        freeChunks.reserve(slabs.size() * kChunksPerSlab);
    } catch (...) {
        std::erase(slabs, slab);
        Memory::unmapPages(slab, kSlabBytes);
        throw;
    }
    // The lowest first, so that a slab fills from its start.
    for (std::size_t chunk = kChunksPerSlab; chunk-- > 0;)
        freeChunks.push_back(slab + chunk * kChunkBytes);
}

} // namespace

std::byte* take()
{
    const std::scoped_lock lock(poolMutex);
    if (freeChunks.empty())
        addSlab();
    std::byte* const chunk = freeChunks.back();
    freeChunks.pop_back();
    return chunk;
}

void give(std::byte* chunk)
{
    if (chunk == nullptr)
        return;
    const std::scoped_lock lock(poolMutex);
    // Never grows: each slab made room for all the chunks there are.
    freeChunks.push_back(chunk);
}

std::uint64_t freeBytes()
{
    const std::scoped_lock lock(poolMutex);
    return freeChunks.size() * kChunkBytes;
}

void releaseFree()
{
    const std::scoped_lock lock(poolMutex);
    std::vector<std::size_t> freeInSlab(slabs.size());
    const auto slabOf = [](std::byte* chunk) {
        return static_cast<std::size_t>(std::ranges::upper_bound(slabs, chunk) - slabs.begin() - 1);
    };
    for (std::byte* const chunk : freeChunks)
        ++freeInSlab[slabOf(chunk)];
    std::erase_if(freeChunks, [&](std::byte* chunk) { return freeInSlab[slabOf(chunk)] == kChunksPerSlab; });
    std::vector<std::byte*> kept;
    for (std::size_t slab = 0; slab < slabs.size(); ++slab) {
        if (freeInSlab[slab] == kChunksPerSlab)
            Memory::unmapPages(slabs[slab], kSlabBytes);
        else
            kept.push_back(slabs[slab]);
    }
    slabs = std::move(kept);
}

} // namespace Varnholt::Stratavox::Export::ChunkPool
