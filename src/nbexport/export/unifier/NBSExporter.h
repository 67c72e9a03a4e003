#pragma once

#include <nbexport/engine/scan/OctreeImportPoint.h>
#include <nbexport/engine/scan/ScanPose.h>
#include <nbexport/export/unifier/ChunkPool.h>
#include <nbexport/foundation/text/NBString.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Export {

/// The points of one temporary file, in chunks that the octree's leaves gave back.
template <class Point>
using PointBuffer = ChunkPool::ChunkedValues<Point>;

/// Turns a stream of points, in any order, into a scan file. `Point` is one of the two import point records.
///
/// Say what the points carry, pass them to `writePoint`, then call `writeOutNBS` once. Until then they wait in a
/// folder "temp" beside the scan, so memory does not grow with their number. One thread does all this; others may
/// call `getProgress`, `isIndexingToNBS` and `cancel`.
template <class Point>
class NBSExporter
{
public:
    static constexpr std::size_t kPointsPerTempFile = 2'000'000;
    /// Fresh pages of the system's cache are what writing a file waits for, and each file takes them on its own.
    static constexpr std::size_t kFilesWrittenAtOnce = 2;

    /// Creates the temporary folder and clears it of what an earlier exporter left behind. Messages name
    /// `reportedPath` where it is given: the scan's own place, when `scanPath` is a staging name that the caller will
    /// have removed by the time anyone reads them.
    explicit NBSExporter(const NBString& scanPath, const std::wstring& reportedPath = {});
    /// Removes the temporary files, and their folder if this exporter made it.
    ~NBSExporter();
    NBSExporter(const NBSExporter&) = delete;
    NBSExporter& operator=(const NBSExporter&) = delete;

    /// Normals and terrestrial are on by default, everything else is off.
    void setHasRGB(bool has);
    void setHasIntensity(bool has);
    void setHasNormals(bool has);
    void setHasTimestamps(bool has);
    void setHasClassification(bool has);
    void setIsTerrestrialScan(bool terrestrial);
    /// Segment ids run from 0 to `count` - 1; 0 means that the points have none.
    void setHasSegments(std::uint64_t count);
    void setCoordinateSystem(const std::wstring& system);
    /// Where the scan stands in the world. Without a pose, the points' positions are world positions.
    void setPose(const ScanPose& pose);

    /// Always true: points that cannot be written now are kept, and `writeOutNBS` has the last word.
    bool writePoint(const Point& point);
    /// As `writePoint` for each of them, in their order.
    void writePoints(std::span<const Point> points);

    /// Writes the scan file. False when it was cancelled or (with a log line) when any point could not be stored;
    /// an earlier file at the path is then untouched. `cancelled` stops it as `cancel` does, but is never too early.
    bool writeOutNBS(const std::stop_token& cancelled = {});

    /// Of `writeOutNBS`, 0 to 100.
    double getProgress() const;
    /// True from the start of `writeOutNBS` on.
    bool isIndexingToNBS() const;
    /// Stops a running `writeOutNBS`, from the moment `isIndexingToNBS` is true. Has no effect before or after.
    void cancel();

private:
    class Impl;

    /// Writes the full buffer on a thread of its own, once all but `kFilesWrittenAtOnce` - 1 files before are written.
    void startTempFile();
    /// Waits for the oldest file being written. When it failed, its points and those of the files being written after
    /// it go back in front of the buffer.
    void finishTempFile();
    bool writeTempFile();

    std::unique_ptr<Impl> m_impl;
    PointBuffer<Point> m_buffer;
};

extern template class NBSExporter<BasicOctreeImportPoint>;
extern template class NBSExporter<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
