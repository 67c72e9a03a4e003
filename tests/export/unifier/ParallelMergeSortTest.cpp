/*
 * Compares the parallel sort, the merge of two adjacent runs and the block rotation beneath such
 * merges with what the standard library makes of the same input. Merge and rotation work in place
 * on index ranges, so their tests also cover empty sides.
 */
#include <nbexport/export/unifier/ParallelMergeSort.h>

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

namespace Varnholt::Stratavox::DataProcessing::ParallelMergeSort {
namespace {

// The count is the seed, so a failing case comes back with the same keys. `distinct` bounds the
// values: 1 makes all keys equal.
std::vector<unsigned> randomKeys(std::size_t count, unsigned distinct)
{
    std::mt19937 random(count);
    std::vector<unsigned> keys(count);
    std::ranges::generate(keys, [&] { return random() % distinct; });
    return keys;
}

TEST(ParallelMergeSort, SortsLikeTheStandardLibrary)
{
    for (const std::size_t count : {0, 1, 2, 1025, 1026, 2051, 30'000}) {
        for (const unsigned distinct : {1U, 3U, 1'000'000U}) {
            std::vector<unsigned> keys = randomKeys(count, distinct);
            std::vector<unsigned> expected = keys;
            std::ranges::sort(expected, std::greater());
            parallel_merge_sort_in_place(keys, std::greater());
            EXPECT_EQ(keys, expected) << count << " keys, " << distinct << " distinct";
        }
    }
}

TEST(ParallelMergeSort, MergesRunsOfAnyLengthsAndLeavesTheirNeighboursAlone)
{
    for (const Index leftLength : {0, 1, 600, 2500, 4999, 5000}) {
        // 5000 keys to merge plus one at each end that must stay as it is. The runs take the
        // places 1 to `leftLength` and `leftLength` + 1 to 5000, and either may be empty.
        std::vector<unsigned> keys = randomKeys(5002, 700);
        std::sort(keys.begin() + 1, keys.begin() + 1 + leftLength);
        std::sort(keys.begin() + 1 + leftLength, keys.end() - 1);
        std::vector<unsigned> expected = keys;
        std::sort(expected.begin() + 1, expected.end() - 1);

        parallel_merge_in_place(keys.data(), 1, leftLength, 5000, std::less());
        EXPECT_EQ(keys, expected) << leftLength;
    }
}

TEST(ParallelMergeSort, RotatesBlocksOfAnyLengths)
{
    for (Index length = 0; length <= 13; ++length) {
        for (Index leftLength = 0; leftLength <= length; ++leftLength) {
            std::vector<int> values(length);
            std::iota(values.begin(), values.end(), 0);
            std::vector<int> expected = values;
            std::rotate(expected.begin(), expected.begin() + leftLength, expected.end());

            // Blocks are given by their last index, included. For lengths 2 and 3 the call is (0,
            // 1, 4) and turns 0 1 2 3 4 into 2 3 4 0 1. An empty left block ends at -1, so the
            // index type must be signed.
            rotateAdjacent(values.data(), 0, leftLength - 1, length - 1);
            EXPECT_EQ(values, expected);
        }
    }
}

} // namespace
} // namespace Varnholt::Stratavox::DataProcessing::ParallelMergeSort
