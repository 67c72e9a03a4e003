#pragma once

#include <nbexport/engine/scan/SphericalModel.h>
#include <nbexport/foundation/geometry/NBVector.h>

#include <atomic>
#include <functional>
#include <limits>
#include <stop_token>
#include <string>

namespace Varnholt::Stratavox::Sample {

/// A measurement as an .nbc file stores it.
struct NbcCell
{
    std::uint32_t range = 0;
    std::uint8_t azimuthOffset = 0;
    std::uint8_t elevationOffset = 0;
    std::uint16_t intensity = 0;
};

/// What to put in an .nbc file. The functions are called from several threads at once.
struct NbcContent
{
    SphericalModel model;
    /// At most 90, so that a tile's size fits its field, unless `mostStoredCells` keeps a larger tile small.
    std::uint32_t tileSize = 50;
    /// A tile stores no more cells than this, counted column by column; the others read as zero.
    std::uint16_t mostStoredCells = std::numeric_limits<std::uint16_t>::max();
    double rangeScale = 0.0001;
    double angleScale = 0.00001;
    std::function<NbcCell(std::uint64_t column, std::uint64_t row)> cellAt;
    /// Without it, or for a grid too large for JPEG, the file has no image.
    std::function<NBVector3T<unsigned char>(std::uint64_t column, std::uint64_t row)> colorAt;
};

/// The axis from `start` to `end` that has exactly `cells` cells, however the division rounds.
SphericalAxis axisWith(std::uint64_t cells, double start, double end);

/// The library only reads these files; this makes them for the sample, the tests and the benchmarks. It holds the
/// compressed image in memory, and little else. False when cancelled or, with a log line, when writing fails.
/// `cellsWritten`, if given, grows by the cells of each tile written, up to the grid's cells.
[[nodiscard]] bool writeNbc(const std::wstring& path, const NbcContent& content, const std::stop_token& cancelled = {},
                            std::atomic<std::uint64_t>* cellsWritten = nullptr);

} // namespace Varnholt::Stratavox::Sample
