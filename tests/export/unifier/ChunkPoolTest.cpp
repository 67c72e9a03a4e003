#include <nbexport/export/unifier/ChunkPool.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox::Export {
namespace {

TEST(ChunkPool, GivesBackOnlyWhatNothingUsesAndKeepsTheRestForTheNextTake)
{
    ChunkPool::releaseFree();
    // More than one slab's worth, so that the last slab is still in use when the first is wholly free.
    constexpr std::size_t kCount = 3000;
    ChunkPool::ChunkedValues<std::uint64_t> values;
    const std::size_t first = values.grow(kCount * ChunkPool::kPerChunk<std::uint64_t>);
    for (std::size_t index = 0; index < values.size(); ++index)
        values[first + index] = index;
    ChunkPool::ChunkedValues<std::uint64_t> kept;
    kept.append(values.parts().back());
    values.clear();
    const std::uint64_t freeBefore = ChunkPool::freeBytes();
    EXPECT_GE(freeBefore, kCount * ChunkPool::kChunkBytes);

    ChunkPool::releaseFree();
    EXPECT_LT(ChunkPool::freeBytes(), freeBefore / 2);
    for (std::size_t index = 0; index < kept.size(); ++index)
        ASSERT_EQ(kept[index], kept[0] + index);

    // The slab that still holds the kept values keeps its free blocks, and the next take is one of them.
    const std::uint64_t freeAfter = ChunkPool::freeBytes();
    ASSERT_GT(freeAfter, 0U);
    const ChunkPool::Chunk<std::uint64_t> taken = ChunkPool::takeChunk<std::uint64_t>();
    EXPECT_EQ(ChunkPool::freeBytes(), freeAfter - ChunkPool::kChunkBytes);
}

} // namespace
} // namespace Varnholt::Stratavox::Export
