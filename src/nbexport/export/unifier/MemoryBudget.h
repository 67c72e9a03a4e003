#pragma once

#include <cstddef>
#include <cstdint>

/// How much of the memory the unifier allows itself. Each call asks the system, so ask per batch, not per point.
namespace Varnholt::Stratavox::Export {

/// Above 1 while more than 2 GiB, or more than a fifth of all memory, is available.
double memoryRatio();

/// Whether there is room to bucket a batch of this many points.
bool hasRoomForBatch(std::size_t pointCount);

/// The bytes that sorting may claim: four fifths of what is available.
std::uint64_t sortBudget();

/// The size of the largest single allocation below `wanted` bytes that can be had now, to within `tolerance`.
std::uint64_t findLargestBuffer(std::uint64_t wanted, std::uint64_t tolerance);

/// The part of a measured amount of memory that is safe to fill.
constexpr std::uint64_t usableShareOf(std::uint64_t bytes)
{
    return bytes / 5 * 4;
}

} // namespace Varnholt::Stratavox::Export
