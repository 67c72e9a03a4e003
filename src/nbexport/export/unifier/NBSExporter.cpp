/*
 * Buffers points while it widens the cloud's bounds, and hands each full buffer to a thread that
 * writes it as a numbered temporary file. Finished files are joined oldest first, so the list the
 * indexer reads keeps the order of the points. When a write fails, its points return to the buffer
 * and go out with a later file. `writeOutNBS` drains the threads, writes what is left and the
 * segment bounds, then runs the indexer. The setters fill the description that `measure` and the
 * indexer share, so they belong before the first point.
 */
#include <nbexport/export/unifier/NBSExporter.h>

#include <nbexport/engine/scan/PointCloudIndexer.h>
#include <nbexport/export/unifier/IndexerTempFolder.h>
#include <nbexport/export/unifier/RecordFile.h>
#include <nbexport/export/unifier/UnifierCheckpoint.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBBufferedStream.h>
#include <nbexport/foundation/geometry/NBTransform.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/threads/NBThread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <span>

namespace Varnholt::Stratavox::Export {
namespace {

using Attribute = NBScanMetaData::Attribute;

/// False, with a log line about `reportedPath`, when the file could not be written.
bool writeWholeFile(const std::wstring& path, const std::vector<std::span<const std::byte>>& parts,
                    const std::wstring& reportedPath)
{
    IO::NBBufferedStream<std::ofstream> stream(path);
    const std::optional<std::string> failure = writeAndClose(stream, parts);
    if (failure)
        logFileProblem(reportedPath, *failure);
    return !failure;
}

/// The file, or none (with a log line) when it could not be written. `folderError` is the system's reason why its
/// folder could not be made: that, not the file's open, tells the cause.
template <class Point>
std::optional<TempPointFile> writePointFile(const std::wstring& path, const PointBuffer<Point>& points,
                                            const std::wstring& reportedPath, int folderError)
{
    // Checked before the file is opened, so the log names the folder and the reason it could not
    // be made. The caller still holds the points after this return.
    if (folderError != 0) {
        logFileProblem(Filesystem::parentPath(path), withSystemReason("the folder cannot be created", folderError));
        return std::nullopt;
    }
    const std::uint64_t count = points.size();
    // The file is a 64-bit count followed by the raw records. Both are passed as views, so `count`
    // and `points` must outlive the write below.
    std::vector<std::span<const std::byte>> parts{std::as_bytes(std::span(&count, 1))};
    std::uint32_t checksum = 0;
    for (const std::span<const Point> part : points.parts()) {
        parts.push_back(std::as_bytes(part));
        // Each call continues from the checksum of the part before, so the result does not depend
        // on how the points are split into chunks. The count in front is not covered by it.
        checksum = crc32c(part.data(), part.size_bytes(), checksum);
    }
    if (!writeWholeFile(path, parts, reportedPath))
        return std::nullopt;
    return TempPointFile{path, count, checksum};
}

/// Writes one temporary point file on a thread of its own, while the exporter collects the points that follow.
template <class Point>
class PointFileWrite final : public Utility::Threading::NBIThreadWorker
{
public:
    PointFileWrite(std::wstring path, PointBuffer<Point> points, std::wstring reportedPath, int folderError)
        : m_path(std::move(path)),
          m_points(std::move(points)),
          m_reportedPath(std::move(reportedPath)),
          m_folderError(folderError)
    {}

    // Runs on the writing thread. `m_file` stays empty when the write fails, which is how
    // `finishTempFile` tells that the points must be taken back.
    void start() override { m_file = writePointFile<Point>(m_path, m_points, m_reportedPath, m_folderError); }
    /// A file is not left half written.
    void stop() override {}

    /// Read them after the thread has been joined.
    const std::optional<TempPointFile>& file() const { return m_file; }
    // Not const, because `finishTempFile` moves the points of a failed write back into the
    // exporter's buffer.
    PointBuffer<Point>& points() { return m_points; }

private:
    std::wstring m_path;
    PointBuffer<Point> m_points;
    std::wstring m_reportedPath;
    int m_folderError;
    std::optional<TempPointFile> m_file;
};

} // namespace

template <class Point>
class NBSExporter<Point>::Impl
{
public:
    Impl(const std::wstring& path, const std::wstring& reported)
        : scanPath(path), reportedPath(reported.empty() ? path : reported), tempFolder(path)
    {
        input.description.metaData.add(Attribute::Normals);
        input.description.provider = PointCloudProvider::Unifier;
        // The range starts inverted so that the first finite intensity replaces the minimum: after
        // 0.2 and 0.7 it runs from 0.2 to 0.7.
        input.description.minIntensity = std::numeric_limits<float>::max();
        input.description.maxIntensity = 0.0F;
    }

    void measure(const Point& point)
    {
        ScanDescription& description = input.description;
        bounds.updateBounds(point.position);
        // Every point widens the cloud's bounds, but an id at or above the count given to
        // `setHasSegments` widens no segment. With a count of 3, ids 0 to 2 are measured.
        if (point.segmentId != kNoSegmentId && point.segmentId < segmentBounds.size())
            segmentBounds[point.segmentId].updateBounds(point.position);
        // The flag is read for each point, so intensities passed before `setHasIntensity` do not
        // enter the range. NaN and infinities are left out, as one infinity would stretch it for
        // good.
        if (description.metaData.has(Attribute::Intensity) && std::isfinite(point.intensity)) {
            description.minIntensity = std::min(description.minIntensity, point.intensity);
            description.maxIntensity = std::max(description.maxIntensity, point.intensity);
        }
    }

    bool writeSegmentFile()
    {
        if (segmentBounds.empty())
            return true;
        // The segment boxes are shifted so that the cloud's center becomes the origin. That center
        // is final only once the last point has been measured, so this must not run earlier.
        const NBTransform toCenter = NBTransform::fromTranslation(-bounds.getCenter());
        // A record's place in the file is its segment id, so ids without points need a record too.
        std::vector<SegmentRecord> records(segmentBounds.size());
        for (std::size_t id = 0; id < records.size(); ++id)
            records[id].bounds = segmentBounds[id].getTransformed(toCenter);
        input.segmentFile = tempFolder.segmentFile();
        return writeWholeFile(input.segmentFile, {std::as_bytes(std::span(records))}, reportedPath);
    }

    bool index()
    {
        passCheckpoint(UnifierCheckpoint::IndexingStarts);
        // The indexer sees the token of the same stop source that `cancel` triggers, and its
        // progress goes into the atomic that `getProgress` reads from other threads.
        PointCloudIndexer<Point> indexer(input, cancelled.get_token(), [this](int done) {
            percent = done;
            passCheckpoint(UnifierCheckpoint::ContainerWritten);
        });
        return indexer.convertToNativeFormat(scanPath, reportedPath);
    }

    std::wstring scanPath;
    std::wstring reportedPath;
    IndexerTempFolder tempFolder;
    ImportStatusData input;
    NBBox bounds;
    std::vector<NBBox> segmentBounds;

    /// A file being written, and its thread, which goes first.
    struct Writing
    {
        std::unique_ptr<PointFileWrite<Point>> file;
        std::unique_ptr<Utility::Threading::NBThread> thread;
    };
    /// The oldest first.
    std::deque<Writing> writing;

    // These three are what other threads touch while the exporter works; everything else in here
    // belongs to the exporter's own thread.
    std::atomic<bool> indexing{false};
    std::atomic<int> percent{0};
    std::stop_source cancelled;
};

template <class Point>
NBSExporter<Point>::NBSExporter(const NBString& scanPath, const std::wstring& reportedPath)
    : m_impl(std::make_unique<Impl>(scanPath.w_str(), reportedPath))
{}

template <class Point>
NBSExporter<Point>::~NBSExporter() = default;

template <class Point>
void NBSExporter<Point>::setHasRGB(bool has)
{
    m_impl->input.description.metaData.set(Attribute::Color, has);
}

template <class Point>
void NBSExporter<Point>::setHasIntensity(bool has)
{
    m_impl->input.description.metaData.set(Attribute::Intensity, has);
}

template <class Point>
void NBSExporter<Point>::setHasNormals(bool has)
{
    m_impl->input.description.metaData.set(Attribute::Normals, has);
}

template <class Point>
void NBSExporter<Point>::setHasTimestamps(bool has)
{
    // Basic records have no field for a timestamp, so for them the flag stays off whatever the
    // caller asks for.
    constexpr bool kRecordsHaveThem = std::is_same_v<Point, ExtendedOctreeImportPoint>;
    m_impl->input.description.metaData.set(Attribute::Timestamps, has && kRecordsHaveThem);
}

template <class Point>
void NBSExporter<Point>::setHasClassification(bool has)
{
    m_impl->input.description.metaData.set(Attribute::Classification, has);
}

template <class Point>
void NBSExporter<Point>::setIsTerrestrialScan(bool terrestrial)
{
    m_impl->input.description.terrestrial = terrestrial;
}

template <class Point>
void NBSExporter<Point>::setHasSegments(std::uint64_t count)
{
    m_impl->input.description.segmentCount = count;
    // Sizes the table that `measure` checks ids against, so it has to happen before the first
    // point that carries a segment id.
    m_impl->segmentBounds.resize(count);
}

template <class Point>
void NBSExporter<Point>::setCoordinateSystem(const std::wstring& system)
{
    m_impl->input.description.metaData.coordinateSystem = system;
}

template <class Point>
void NBSExporter<Point>::setPose(const ScanPose& pose)
{
    m_impl->input.description.pose = pose;
}

template <class Point>
bool NBSExporter<Point>::writePoint(const Point& point)
{
    writePoints(std::span(&point, 1));
    return true;
}

template <class Point>
void NBSExporter<Point>::writePoints(std::span<const Point> points)
{
    while (!points.empty()) {
        // Never zero, so each round makes progress. With 1,500,000 points buffered and 700,000
        // arriving, 500,000 complete a file and the next round buffers the other 200,000.
        const std::size_t room = kPointsPerTempFile - m_buffer.size() % kPointsPerTempFile;
        const std::span<const Point> part = points.first(std::min(room, points.size()));
        m_buffer.append(part);
        // Points are measured once, on arrival. A failed write that puts them back into the buffer
        // does not measure them again.
        for (const Point& point : part)
            m_impl->measure(point);
        if (m_buffer.size() % kPointsPerTempFile == 0)
            startTempFile();
        points = points.subspan(part.size());
    }
}

template <class Point>
void NBSExporter<Point>::startTempFile()
{
    Impl& impl = *m_impl;
    // Must come before the buffer is moved out below, because a failed write puts its points in
    // front of those in `m_buffer`.
    if (impl.writing.size() == kFilesWrittenAtOnce)
        finishTempFile();
    // Counts finished and running files, so numbers have no gaps. If files 3 and 4 are running and
    // 3 fails, both are taken back and the next file is number 3 again, now with up to 6,000,000
    // points.
    const std::wstring path = impl.tempFolder.pointFile(impl.input.pointFiles.size() + impl.writing.size());
    auto file = std::make_unique<PointFileWrite<Point>>(path, std::exchange(m_buffer, {}), impl.reportedPath,
                                                        impl.tempFolder.creationError());
    // The thread works on the object behind `file`. It lives on the heap, so its address holds
    // when the pointers move into the queue.
    auto thread = std::make_unique<Utility::Threading::NBThread>(*file);
    thread->start();
    impl.writing.push_back({std::move(file), std::move(thread)});
}

template <class Point>
void NBSExporter<Point>::finishTempFile()
{
    Impl& impl = *m_impl;
    if (impl.writing.empty())
        return;
    std::vector<std::unique_ptr<PointFileWrite<Point>>> done;
    std::exception_ptr failure;
    // A failed file takes the files after it back with it, so that the points keep their order and the files their
    // numbers.
    do {
        typename Impl::Writing writing = std::move(impl.writing.front());
        impl.writing.pop_front();
        // Joining first makes it sound to read `file()` and `points()`. Only the first exception
        // is kept, and it is rethrown after the remaining threads have been joined too.
        if (const std::exception_ptr thrown = writing.thread->join(); thrown && !failure)
            failure = thrown;
        done.push_back(std::move(writing.file));
    } while (!impl.writing.empty() && (failure || !done.front()->file()));
    if (failure)
        std::rethrow_exception(failure);

    if (done.front()->file()) {
        // The loop stopped after one file here, so files that are still running stay in the queue.
        impl.input.pointFiles.push_back(*done.front()->file());
        return;
    }
    PointBuffer<Point>& points = done.front()->points();
    for (std::size_t later = 1; later < done.size(); ++later) {
        // A later file that did get written is deleted, since its points go back into the buffer
        // and would otherwise be stored twice.
        if (done[later]->file())
            Filesystem::remove(done[later]->file()->path);
        points.append(done[later]->points());
    }
    // They go with the next file, in front of the points that came after them.
    points.append(m_buffer);
    m_buffer = std::move(points);
}

template <class Point>
bool NBSExporter<Point>::writeTempFile()
{
    // Writes on the calling thread. The number is simply the count of finished files, which holds
    // only while no write is running; `writeOutNBS` sees to that. On failure the buffer keeps its
    // points.
    std::vector<TempPointFile>& files = m_impl->input.pointFiles;
    const std::optional<TempPointFile> file = writePointFile<Point>(
        m_impl->tempFolder.pointFile(files.size()), m_buffer, m_impl->reportedPath, m_impl->tempFolder.creationError());
    if (!file)
        return false;
    files.push_back(*file);
    m_buffer.clear();
    return true;
}

template <class Point>
bool NBSExporter<Point>::writeOutNBS(const std::stop_token& cancelled)
{
    // Set before the callback is registered: a token that is already stopped calls `cancel` right
    // there, and `cancel` does nothing while this is false.
    m_impl->indexing = true;
    const std::stop_callback forwardCancel(cancelled, [this] { cancel(); });

    // Points of failed writes land in `m_buffer`, so the write below is their last chance. If it
    // fails too, no scan is indexed.
    while (!m_impl->writing.empty())
        finishTempFile();
    bool written = m_buffer.empty() || writeTempFile();
    if (written) {
        // What held the points on their way here goes back to the system before the indexer takes its own.
        ChunkPool::releaseFree();
        // The segment file needs the bounds of the whole cloud, and `index` reads its path from
        // `input`, hence this order. A failure skips the indexer.
        written = m_impl->writeSegmentFile() && m_impl->index();
    }
    // Reached on failure and cancellation as well, so 100 means that the work has ended, not that
    // it succeeded.
    m_impl->percent = 100;
    return written;
}

template <class Point>
double NBSExporter<Point>::getProgress() const
{
    return m_impl->percent;
}

template <class Point>
bool NBSExporter<Point>::isIndexingToNBS() const
{
    return m_impl->indexing;
}

template <class Point>
void NBSExporter<Point>::cancel()
{
    // A request made earlier is dropped rather than remembered, because a stop source cannot be
    // reset.
    if (m_impl->indexing)
        m_impl->cancelled.request_stop();
}

// The member definitions are visible only in this file, so a further point type needs its own line
// here and an `extern template` in the header.
template class NBSExporter<BasicOctreeImportPoint>;
template class NBSExporter<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
