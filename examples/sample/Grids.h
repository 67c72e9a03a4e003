#pragma once

#include <sample/NbcWriter.h>
#include <sample/Scanner.h>

namespace Varnholt::Stratavox::Sample {

/// What a scanner records over the whole sphere in a grid of this size, laid out as a `SweepGrid`. Counted row by row,
/// only the first `measuredCells` have a range; all have a colour. The scanner must outlive the result.
NbcContent sweep(const Scanner& scanner, std::uint64_t columns, std::uint64_t rows, std::uint64_t measuredCells);

/// The cells of all grids that `writeGrids` writes for this `pointCount`.
std::uint64_t gridCells(std::uint64_t pointCount);

/// Writes an .nbc file beside each scan that `writeScans` has left in `folder` for the same `pointCount`, with a
/// measurement for each of its points. False when cancelled or, with a log line, when a file cannot be written.
/// `cellsWritten`, if given, grows to `gridCells`.
[[nodiscard]] bool writeGrids(const std::wstring& folder, std::uint64_t pointCount,
                              const std::stop_token& cancelled = {},
                              std::atomic<std::uint64_t>* cellsWritten = nullptr);

} // namespace Varnholt::Stratavox::Sample
