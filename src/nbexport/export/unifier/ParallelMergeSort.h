#pragma once

#include <nbexport/foundation/threads/ForkJoin.h>

#include <algorithm>
#include <cstddef>
#include <vector>

/// Sorts on all cores without a second buffer, for arrays that may fill most of the memory. Ranges include both
/// `first` and `last`. Equal elements end in any order. The comparator is called from several threads at once.
namespace Varnholt::Stratavox::DataProcessing::ParallelMergeSort {

using Index = std::ptrdiff_t;

/// Shorter ranges are not worth a task of their own.
inline constexpr Index kSequentialLength = 1024;

/// Exchanges the blocks [first, mid] and [mid + 1, last], keeping the order inside each.
template <class T>
void rotateAdjacent(T* data, Index first, Index mid, Index last)
{
    // Gries and Mills: each swap puts the shorter block in its final place, and only ever streams through memory.
    T* const seam = data + (mid + 1);
    Index left = mid - first + 1;
    Index right = last - mid;
    while (left > 0 && right > 0) {
        if (left >= right) {
            std::swap_ranges(seam, seam + right, seam - left);
            left -= right;
        } else {
            std::swap_ranges(seam - left, seam, seam + (right - left));
            right -= left;
        }
    }
}

/// Merges the sorted runs [first, mid] and [mid + 1, last].
template <class T, class Less>
void parallel_merge_in_place(T* data, Index first, Index mid, Index last, const Less& less)
{
    const Index leftLength = mid - first + 1;
    const Index rightLength = last - mid;
    if (leftLength < 1 || rightLength < 1 || !less(data[mid + 1], data[mid]))
        return;
    if (leftLength + rightLength <= kSequentialLength) {
        std::inplace_merge(data + first, data + mid + 1, data + last + 1, less);
        return;
    }

    // The middle of the longer run is the pivot. The left run from `leftCut` on changes places with the right run up
    // to `rightCut`, which leaves the pivot in its final place and a smaller merge on either side of it.
    Index leftCut = 0;
    Index rightCut = 0;
    Index pivot = 0;
    if (leftLength < rightLength) {
        rightCut = (mid + 1 + last) / 2;
        leftCut = std::lower_bound(data + first, data + mid + 1, data[rightCut], less) - data;
        pivot = leftCut + (rightCut - mid) - 1;
    } else {
        leftCut = (first + mid) / 2;
        rightCut = std::lower_bound(data + mid + 1, data + last + 1, data[leftCut], less) - data - 1;
        pivot = leftCut + (rightCut - mid);
    }
    rotateAdjacent(data, leftCut, mid, rightCut);
    forkJoin([&] { parallel_merge_in_place(data, first, leftCut - 1, pivot - 1, less); },
             [&] { parallel_merge_in_place(data, pivot + 1, rightCut, last, less); });
}

template <class T, class Less>
void parallel_merge_sort_in_place(T* data, Index first, Index last, const Less& less)
{
    if (last <= first)
        return;
    if (last - first <= kSequentialLength) {
        std::sort(data + first, data + last + 1, less);
        return;
    }
    const Index mid = (first + last) / 2;
    forkJoin([&] { parallel_merge_sort_in_place(data, first, mid, less); },
             [&] { parallel_merge_sort_in_place(data, mid + 1, last, less); });
    parallel_merge_in_place(data, first, mid, last, less);
}

template <class T, class Less>
void parallel_merge_sort_in_place(std::vector<T>& all, const Less& less)
{
    parallel_merge_sort_in_place(all.data(), 0, std::ssize(all) - 1, less);
}

} // namespace Varnholt::Stratavox::DataProcessing::ParallelMergeSort
