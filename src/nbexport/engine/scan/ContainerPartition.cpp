#include <nbexport/engine/scan/ContainerPartition.h>

#include <nbexport/engine/scan/ContainerGrid.h>
#include <nbexport/engine/scan/OctreeImportPoint.h>
#include <nbexport/foundation/threads/ForkJoin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <utility>

namespace Varnholt::Stratavox {
namespace {

/// Points closer together than this are one spot, which no cut divides.
constexpr double kSmallestExtent = 1e-9;
constexpr unsigned kMaxCuts = 15;
constexpr std::size_t kPointsPerCell = 64;
/// Points are placed in blocks of this many, side by side.
constexpr std::size_t kPointsPerBlock = std::size_t{1} << 16U;

std::size_t longestAxis(const NBVector3d& size)
{
    return size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
}

/// A box whose longest side was halved again and again. A cell's number has one bit per cut, the first cut on top, so
/// every half, quarter and so on of the numbers is a box too. One look-up thus stands for many rounds of partitioning.
class CellGrid
{
public:
    CellGrid(const NBBox& bounds, unsigned cuts) : m_min(bounds.getMin()), m_cellCount(std::size_t{1} << cuts)
    {
        NBVector3d cellSize = bounds.getSize();
        for (unsigned bit = cuts; bit-- > 0;) {
            const std::size_t axis = longestAxis(cellSize);
            cellSize[axis] /= 2;
            cutSlices(m_sliceBits[axis], bit);
        }
        for (std::size_t axis = 0; axis < 3; ++axis)
            m_slicesPerMetre[axis] = m_sliceBits[axis].size() > 1 ? 1.0 / cellSize[axis] : 0.0;
    }

    std::size_t cellCount() const { return m_cellCount; }

    std::uint16_t cellOf(const NBVector3d& position) const
    {
        return bitsAlong(0, position) | bitsAlong(1, position) | bitsAlong(2, position);
    }

private:
    static void cutSlices(std::vector<std::uint16_t>& slices, unsigned bit)
    {
        std::vector<std::uint16_t> halves;
        for (const std::uint16_t bits : slices) {
            halves.push_back(bits);
            halves.push_back(static_cast<std::uint16_t>(bits | 1U << bit));
        }
        slices = std::move(halves);
    }

    std::uint16_t bitsAlong(std::size_t axis, const NBVector3d& position) const
    {
        const auto slice = static_cast<std::uint32_t>((position[axis] - m_min[axis]) * m_slicesPerMetre[axis]);
        return m_sliceBits[axis][std::min<std::size_t>(slice, m_sliceBits[axis].size() - 1)];
    }

    NBVector3d m_min;
    std::size_t m_cellCount;
    NBVector3d m_slicesPerMetre;
    /// Per axis and slice, what the slice adds to a cell's number.
    std::array<std::vector<std::uint16_t>, 3> m_sliceBits{{{0}, {0}, {0}}};
};

/// Consecutive cells, or consecutive entries of the order.
struct Range
{
    std::size_t first;
    std::size_t end;

    std::size_t size() const { return end - first; }
};

/// Entries of the order, and the box around their points.
struct Part
{
    Range range;
    NBBox bounds{};
};

template <class Point>
class Partitioner
{
public:
    Partitioner(std::span<const Point> points, std::size_t maxPoints)
        : m_points(points), m_maxPoints(maxPoints), m_cells(points.size()), m_reordered(points.size())
    {
        m_result.order.resize(points.size());
        std::iota(m_result.order.begin(), m_result.order.end(), 0U);
    }

    ContainerPartition run()
    {
        std::vector<NBBox> boxes(blockCount({0, m_points.size()}));
        parallelFor(boxes.size(), [&](std::size_t block) {
            const Range places = blockOf({0, m_points.size()}, block);
            for (std::size_t place = places.first; place < places.end; ++place)
                boxes[block].updateBounds(m_points[place].position);
        });
        NBBox bounds;
        for (const NBBox& box : boxes)
            bounds.updateBounds(box);
        divide({0, m_points.size()}, bounds);
        return std::move(m_result);
    }

private:
    static std::size_t blockCount(Range range) { return (range.size() + kPointsPerBlock - 1) / kPointsPerBlock; }
    static Range blockOf(Range range, std::size_t block)
    {
        const std::size_t first = range.first + block * kPointsPerBlock;
        return {first, std::min(range.end, first + kPointsPerBlock)};
    }

    const NBVector3d& positionAt(std::size_t place) const { return m_points[m_result.order[place]].position; }

    void divide(Range range, const NBBox& bounds)
    {
        const double extent = bounds.getLongestSide();
        if (extent < kSmallestExtent || (range.size() <= m_maxPoints && extent <= ContainerGrid::kMaxExtent)) {
            for (std::size_t first = range.first; first < range.end; first += m_maxPoints)
                m_result.groups.push_back({first, std::min(m_maxPoints, range.end - first), bounds});
            return;
        }
        for (const Part& part : split(range, bounds))
            divide(part.range, part.bounds);
    }

    /// Reorders the range into at least two parts, each a box that holds few enough points or a single cell.
    std::vector<Part> split(Range range, const NBBox& bounds)
    {
        const CellGrid grid(bounds, std::clamp<unsigned>(std::bit_width(range.size() / kPointsPerCell), 1, kMaxCuts));

        // Each block counts its points in each cell.
        std::vector<std::vector<std::uint32_t>> counts(blockCount(range));
        parallelFor(counts.size(), [&](std::size_t block) {
            counts[block].assign(grid.cellCount(), 0);
            const Range places = blockOf(range, block);
            for (std::size_t place = places.first; place < places.end; ++place) {
                m_cells[place] = grid.cellOf(positionAt(place));
                ++counts[block][m_cells[place]];
            }
        });
        std::vector<std::size_t> cellStarts(grid.cellCount() + 1);
        cellStarts[0] = range.first;
        for (std::size_t cell = 0; cell < grid.cellCount(); ++cell) {
            std::size_t count = 0;
            for (const std::vector<std::uint32_t>& inBlock : counts)
                count += inBlock[cell];
            cellStarts[cell + 1] = cellStarts[cell] + count;
        }

        std::vector<Part> parts;
        std::vector<std::uint16_t> partOfCell(grid.cellCount());
        halve({0, grid.cellCount()}, cellStarts, parts, partOfCell);
        reorder(range, parts, partOfCell, counts);
        return parts;
    }

    void halve(Range cells, const std::vector<std::size_t>& cellStarts, std::vector<Part>& parts,
               std::vector<std::uint16_t>& partOfCell) const
    {
        const std::size_t middle = cells.first + cells.size() / 2;
        for (const Range half : {Range{cells.first, middle}, Range{middle, cells.end}}) {
            const Range part{cellStarts[half.first], cellStarts[half.end]};
            if (part.size() > m_maxPoints && half.size() > 1) {
                halve(half, cellStarts, parts, partOfCell);
            } else if (part.size() > 0) {
                std::fill_n(&partOfCell[half.first], half.size(), static_cast<std::uint16_t>(parts.size()));
                parts.push_back({part});
            }
        }
    }

    /// Also finds the parts' bounds, while the points are still met in the order in which they lie in memory. Each
    /// block places its points of a part after those of the blocks before it, so a part keeps the points' order.
    void reorder(Range range, std::vector<Part>& parts, const std::vector<std::uint16_t>& partOfCell,
                 const std::vector<std::vector<std::uint32_t>>& counts)
    {
        std::vector<std::vector<std::size_t>> next(counts.size(), std::vector<std::size_t>(parts.size()));
        for (Part& part : parts)
            part.range.end = part.range.first;
        for (std::size_t block = 0; block < counts.size(); ++block) {
            for (std::size_t cell = 0; cell < partOfCell.size(); ++cell)
                next[block][partOfCell[cell]] += counts[block][cell];
            for (std::size_t part = 0; part < parts.size(); ++part)
                next[block][part] = std::exchange(parts[part].range.end, parts[part].range.end + next[block][part]);
        }

        std::vector<std::vector<NBBox>> boxes(counts.size(), std::vector<NBBox>(parts.size()));
        parallelFor(counts.size(), [&](std::size_t block) {
            const Range places = blockOf(range, block);
            for (std::size_t place = places.first; place < places.end; ++place) {
                const std::uint16_t part = partOfCell[m_cells[place]];
                boxes[block][part].updateBounds(positionAt(place));
                m_reordered[next[block][part]++] = m_result.order[place];
            }
        });
        for (const std::vector<NBBox>& inBlock : boxes) {
            for (std::size_t part = 0; part < parts.size(); ++part)
                parts[part].bounds.updateBounds(inBlock[part]);
        }
        parallelFor(blockCount(range), [&](std::size_t block) {
            const Range places = blockOf(range, block);
            std::copy(&m_reordered[places.first], &m_reordered[places.first] + places.size(),
                      &m_result.order[places.first]);
        });
    }

    std::span<const Point> m_points;
    std::size_t m_maxPoints;
    std::vector<std::uint16_t> m_cells;
    std::vector<std::uint32_t> m_reordered;
    ContainerPartition m_result;
};

} // namespace

template <class Point>
ContainerPartition partitionIntoContainers(std::span<const Point> points, std::size_t maxPoints)
{
    return Partitioner<Point>(points, maxPoints).run();
}

template ContainerPartition partitionIntoContainers(std::span<const BasicOctreeImportPoint>, std::size_t);
template ContainerPartition partitionIntoContainers(std::span<const ExtendedOctreeImportPoint>, std::size_t);

} // namespace Varnholt::Stratavox
