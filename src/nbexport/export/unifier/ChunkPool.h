#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

/// Blocks of one size that the octree's leaves and the exporter pass on to each other. A leaf that has been sorted
/// gives its blocks back, and the exporter fills those same pages next: the sort stage then takes no memory of its own,
/// and no fresh pages, which cost more to touch than to fill.
namespace Varnholt::Stratavox::Export::ChunkPool {

inline constexpr std::size_t kChunkBytes = std::size_t{32} << 10U;

/// A free block, or a new one. Throws `std::bad_alloc`.
std::byte* take();
/// Keeps the block for the next `take`.
void give(std::byte* chunk);
/// What the pool holds for the next `take`s: memory that the unifier has, but no leaf or buffer uses.
std::uint64_t freeBytes();
/// Gives the system back whatever the pool holds and nothing uses, once no stage passes blocks on.
void releaseFree();

struct Give
{
    void operator()(void* chunk) const { give(static_cast<std::byte*>(chunk)); }
};

/// A block holding `T`s, which must be trivially copyable: they hold as soon as they are written.
template <class T>
using Chunk = std::unique_ptr<T[], Give>;

template <class T>
inline constexpr std::size_t kPerChunk = kChunkBytes / sizeof(T);

template <class T>
Chunk<T> takeChunk()
{
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));
    return Chunk<T>(reinterpret_cast<T*>(take()));
}

/// Values in chunks of the pool, added at the end.
template <class T>
class ChunkedValues
{
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](std::size_t index) { return m_chunks[index / kPerChunk<T>][index % kPerChunk<T>]; }
    const T& operator[](std::size_t index) const { return m_chunks[index / kPerChunk<T>][index % kPerChunk<T>]; }

    /// Room for `count` more values after the last, to be written through `operator[]`; returns the first place.
    std::size_t grow(std::size_t count)
    {
        while (m_chunks.size() * kPerChunk<T> < m_size + count)
            m_chunks.push_back(takeChunk<T>());
        return std::exchange(m_size, m_size + count);
    }

    void append(std::span<const T> values)
    {
        while (!values.empty()) {
            // Up to the end of the last chunk, which holds the values as one block.
            const std::size_t count = std::min(kPerChunk<T> - m_size % kPerChunk<T>, values.size());
            std::copy_n(values.data(), count, &(*this)[grow(count)]);
            values = values.subspan(count);
        }
    }

    void append(const ChunkedValues& other)
    {
        for (const std::span<const T> part : other.parts())
            append(part);
    }

    /// The values, a chunk's worth at a time.
    std::vector<std::span<const T>> parts() const
    {
        std::vector<std::span<const T>> spans;
        for (std::size_t first = 0; first < m_size; first += kPerChunk<T>)
            spans.emplace_back(m_chunks[first / kPerChunk<T>].get(), std::min(kPerChunk<T>, m_size - first));
        return spans;
    }

    /// Gives the chunks back to the pool.
    void clear()
    {
        m_chunks.clear();
        m_size = 0;
    }

private:
    std::vector<Chunk<T>> m_chunks;
    std::size_t m_size = 0;
};

} // namespace Varnholt::Stratavox::Export::ChunkPool
