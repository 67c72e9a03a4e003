#pragma once

#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Sample {

/// The scan files of the survey in `folder`, one per scanner.
std::vector<std::wstring> scanPaths(const std::wstring& folder);

/// The share of the survey's points that the scanner with this index measures.
std::uint64_t pointsOfScan(std::size_t index, std::uint64_t pointCount);

/// Writes the scans, with `pointCount` points in all: the same count always gives the same points. Memory does not
/// grow with it. False when cancelled or, with a log line, when a file cannot be written. `pointsWritten`, if given,
/// grows to `pointCount`.
[[nodiscard]] bool writeScans(const std::wstring& folder, std::uint64_t pointCount,
                              const std::stop_token& cancelled = {},
                              std::atomic<std::uint64_t>* pointsWritten = nullptr);

} // namespace Varnholt::Stratavox::Sample
