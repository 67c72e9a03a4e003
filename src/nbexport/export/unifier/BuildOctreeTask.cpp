#include <nbexport/export/unifier/BuildOctreeTask.h>

#include <nbexport/export/unifier/FillTreeWorker.h>
#include <nbexport/export/unifier/FlushTreeWorker.h>
#include <nbexport/export/unifier/MemoryBudget.h>
#include <nbexport/foundation/geometry/Math.h>
#include <nbexport/foundation/threads/NBThread.h>

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox::Export {

namespace {

constexpr double kPointsPerLeaf = 10'000.0;
constexpr double kMinLeafSize = 0.2;
constexpr double kMaxLeafSize = 524.288;
/// A batch's first point is looked up from the root, and room is made in memory before it goes in. Which leaf a point
/// on a face between two leaves takes, and which records a spill leaves in memory, follow from where batches begin, so
/// their size is part of what the unifier writes.
constexpr std::size_t kPointsPerBatch = 1'000'000;
/// A batch goes to the filler in pieces of this many points, so that reading and filling overlap.
constexpr std::size_t kPointsPerPiece = 250'000;

NBBox rootCubeFor(const CloudExtent& extent)
{
    const NBVector3d min = extent.bounds.getMin() - extent.origin;
    const NBVector3d size = (extent.bounds.getMax() - extent.origin) - min;
    const double side = Math::max3(size.x, size.y, size.z);
    return {min, min + NBVector3d(side, side, side)};
}

template <class Point>
Point withAttributesOf(const ExtendedOctreeImportPoint& point)
{
    if constexpr (std::is_same_v<Point, ExtendedOctreeImportPoint>)
        return point;
    else
        return static_cast<const BasicOctreeImportPoint&>(point);
}

} // namespace

double leafSizeFor(const CloudExtent& extent)
{
    const NBVector3d size = extent.bounds.getSize();
    const double volume = kPointsPerLeaf * size.x * size.y * size.z / static_cast<double>(extent.pointCount);
    return std::max(kMinLeafSize, std::min(std::pow(volume, 1.0 / 3.0), kMaxLeafSize));
}

/// The stage's two threads. However the stage ends, they are stopped and joined with this object.
template <class Point>
class BuildOctreeTask<Point>::Workers
{
public:
    explicit Workers(const BuildOctreeTask& stage)
        : m_filler(stage.cancelSource(), *stage.m_root, leafSizeFor(stage.m_extent), stage.m_extent.origin,
                   stage.m_tempFolder, m_fillLock),
          m_flusher(stage.cancelSource(), *stage.m_root, m_fillLock)
    {
        m_fillerThread.start();
        m_flusherThread.start();
    }

    /// Call before the first piece of each batch. With room for the largest batch there is room for this one; without,
    /// the number of points that it holds decides whether leaves are spilled before it goes in, so its pieces wait
    /// here until it is complete.
    void startBatch()
    {
        releaseHeldBatch();
        m_holding = !hasRoomForBatch(kPointsPerBatch);
    }

    void addPiece(PointBatch<Point>& piece)
    {
        if (!m_holding) {
            m_filler.addBatch(piece);
            return;
        }
        // The reader goes on from the piece's scan index, so only its points move.
        m_held.push_back({std::exchange(piece.points, {}), piece.scanIndex, piece.continuesBatch});
    }

    /// Waits for the last batch, and throws what ended a worker early.
    const SegmentCounts& finish()
    {
        releaseHeldBatch();
        m_flusherThread.stop();
        m_filler.inputDone();
        for (const std::exception_ptr& failure : {m_fillerThread.join(), m_flusherThread.join()}) {
            if (failure)
                std::rethrow_exception(failure);
        }
        return m_filler.counts();
    }

private:
    /// Once everything is spilled the batch passes whatever the figures say: the rest of the memory is someone else's.
    void makeRoomFor(std::size_t pointCount)
    {
        if (hasRoomForBatch(pointCount))
            return;
        m_filler.waitUntilIdle();
        m_flusher.spillNow(memoryRatio());
        if (!hasRoomForBatch(pointCount))
            m_flusher.spillNow(0.0);
    }

    void releaseHeldBatch()
    {
        if (!std::exchange(m_holding, false))
            return;
        std::size_t pointCount = 0;
        for (const PointBatch<Point>& piece : m_held)
            pointCount += piece.points.size();
        makeRoomFor(pointCount);
        for (PointBatch<Point>& piece : m_held)
            m_filler.addBatch(piece);
        m_held.clear();
    }

    std::mutex m_fillLock;
    FillTreeWorker<Point> m_filler;
    FlushTreeWorker<Point> m_flusher;
    Utility::Threading::NBThread m_fillerThread{m_filler};
    Utility::Threading::NBThread m_flusherThread{m_flusher};
    bool m_holding = false;
    std::vector<PointBatch<Point>> m_held; ///< The pieces of a batch that waits to be complete.
};

template <class Point>
BuildOctreeTask<Point>::BuildOctreeTask(NBUnifiedDataSource& source, const CloudExtent& extent,
                                        std::unique_ptr<OctreeNode<Point>>& root, double minVoxelSize,
                                        const std::wstring& tempFolder, SegmentTable& segments)
    : SourceReadingTask(source, L"Indexing "),
      m_extent(extent),
      m_root(root),
      m_minVoxelSize(minVoxelSize),
      m_tempFolder(tempFolder),
      m_segments(segments)
{}

template <class Point>
NBCode BuildOctreeTask<Point>::run()
{
    if (m_extent.pointCount == 0)
        return NBCode::NoPoints;
    m_root = std::make_unique<OctreeNode<Point>>(rootCubeFor(m_extent), m_minVoxelSize);

    Workers workers(*this);
    if (readBatchesInto(workers) == NBCode::Failure)
        return NBCode::Failure;
    const SegmentCounts& counts = workers.finish();
    if (isCancelled())
        return NBCode::Cancelled;
    m_segments = buildSegmentTable(counts);
    return NBCode::Success;
}

template <class Point>
NBCode BuildOctreeTask<Point>::readBatchesInto(Workers& workers)
{
    static_assert(kPointsPerBatch % kPointsPerPiece == 0, "a batch ends where a piece does");
    PointBatch<Point> piece;
    std::size_t inBatch = 0; // of the points handed over, those of the batch under way
    const auto handOver = [&] {
        inBatch += piece.points.size();
        workers.addPiece(piece);
    };
    const NBCode code = forEachRun([&](std::span<const ExtendedOctreeImportPoint> points, int scanIndex) {
        for (const ExtendedOctreeImportPoint& point : points) {
            if (!point.position.isFinite())
                continue;
            if (piece.points.size() == kPointsPerPiece || (scanIndex != piece.scanIndex && !piece.points.empty()))
                handOver();
            if (piece.points.empty()) {
                // The piece still names the scan of the one handed over before it.
                piece.continuesBatch = inBatch > 0 && inBatch < kPointsPerBatch && scanIndex == piece.scanIndex;
                if (!piece.continuesBatch) {
                    inBatch = 0;
                    workers.startBatch();
                }
                piece.points.reserve(std::min<std::uint64_t>(kPointsPerPiece, m_extent.pointCount));
                piece.scanIndex = scanIndex;
            }
            piece.points.push_back(withAttributesOf<Point>(point));
        }
    });
    if (code == NBCode::Success && !piece.points.empty())
        workers.addPiece(piece);
    return code;
}

template class BuildOctreeTask<BasicOctreeImportPoint>;
template class BuildOctreeTask<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
