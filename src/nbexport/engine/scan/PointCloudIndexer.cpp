/*
 * Builds a scan file from temporary point files in overlapping rounds. In each round one branch
 * reads, checks, partitions and encodes the next few files, while the other appends the containers
 * of the round before to the ScanFileWriter. Each file of a round has its own buffer in m_points,
 * which the next round uses again. The first failure or a cancel ends the work before
 * writer.finish() is reached.
 */
#include <nbexport/engine/scan/PointCloudIndexer.h>

#include <nbexport/engine/scan/ContainerPartition.h>
#include <nbexport/engine/scan/ScanFileWriter.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/Memory.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/geometry/SafeRange.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/threads/ForkJoin.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <span>
#include <utility>

namespace Varnholt::Stratavox {
namespace {

/// Half of what a container may hold: a small region then touches fewer points, and reading is no slower.
constexpr std::size_t kPointsPerContainer = ContainerEntry::kMaxPoints / 2;
/// Copying from the system's cache is what takes the time, so parts of a file are read side by side.
constexpr std::size_t kBytesPerRead = 8U << 20U;
/// Dividing a file into containers runs mostly on one core, so a few files are divided side by side.
constexpr std::size_t kMaxFilesAtOnce = 3;
/// What a file's points take while they are made into containers, beside their records: their encoded form, the
/// order of the partition and its cells.
constexpr std::size_t kWorkBytesPerPoint = sizeof(VoxelLeafNode) + 12;

/// False as `NBMemoryMapFile::readAt` is, with `errno` set on this thread.
bool readInParts(const NBMemoryMapFile& stream, std::uint64_t offset, std::span<std::byte> target)
{
    // Shared by the parts that run side by side, hence atomic. One failed part makes the whole
    // read fail, though the others still run.
    std::atomic<bool> complete = true;
    std::atomic<int> firstError = 0;
    // Rounds up, so that a shorter last part is read too: 20 MiB gives parts of 8, 8 and 4 MiB. An
    // empty target gives no parts and counts as complete.
    parallelFor((target.size() + kBytesPerRead - 1) / kBytesPerRead, [&](std::size_t part) {
        const std::span<std::byte> bytes =
            target.subspan(part * kBytesPerRead, std::min(kBytesPerRead, target.size() - part * kBytesPerRead));
        if (!stream.readAt(offset + part * kBytesPerRead, bytes.data(), bytes.size())) {
            int none = 0;
            // Stores the error only while the slot still holds 0, so the first reason is kept and
            // later ones are dropped.
            firstError.compare_exchange_strong(none, errno);
            complete = false;
        }
    });
    // errno belongs to each thread, so a reason found on a worker has to be carried over to the
    // caller, which reads it next. It becomes 0 when no part had one.
    errno = firstError;
    return complete;
}

} // namespace

template <class Point>
PointCloudIndexer<Point>::PointCloudIndexer(ImportStatusData input, std::stop_token cancelled,
                                            ProgressHandler onProgress)
    : m_input(std::move(input)), m_cancelled(std::move(cancelled)), m_onProgress(std::move(onProgress))
{
    // The total that progress is measured against, taken from the stated counts; readPoints()
    // later refuses a file that holds another count.
    for (const TempPointFile& file : m_input.pointFiles)
        m_pointsInAll += file.pointCount;
}

template <class Point>
bool PointCloudIndexer<Point>::convertToNativeFormat(const std::wstring& scanPath, const std::wstring& reportedPath)
{
    if (!checkSegmentFile())
        return false;

    ScanFileWriter writer(scanPath, m_input.description, reportedPath);
    const std::vector<TempPointFile>& files = m_input.pointFiles;
    m_points.resize(filesAtOnce());
    std::vector<std::vector<EncodedContainer>> ready;
    // With 7 files and 3 buffers the rounds make files 0 to 2, 3 to 5 and 6. Writing lags one
    // round behind: nothing in the first, 0 to 2 in the second, 3 to 5 in the third, and 6 after
    // the loop. The step is at least 1, as filesAtOnce() never answers 0.
    for (std::size_t first = 0; first < files.size(); first += m_points.size()) {
        std::vector<std::vector<EncodedContainer>> next(std::min(m_points.size(), files.size() - first));
        // Atomic because several files may fail at once, whereas `written` is set by one branch
        // alone and read after both have joined.
        std::atomic<bool> made = true;
        bool written = false;
        forkJoin([&] { written = writeContainers(ready, writer); },
                 [&] {
                     parallelFor(next.size(), [&](std::size_t index) {
                         if (!makeContainers(files[first + index], m_points[index], next[index]))
                             made = false;
                     });
                 });
        if (!written || !made)
            return false;
        // Only now may `ready` be replaced, since the writing branch was reading it until the
        // join.
        ready = std::move(next);
    }
    // Writes the last round's containers, then looks for a cancel once more, so that one arriving
    // after the last append still keeps the scan from being finished.
    return writeContainers(ready, writer) && !m_cancelled.stop_requested() && writer.finish();
}

template <class Point>
std::size_t PointCloudIndexer<Point>::filesAtOnce() const
{
    std::uint64_t largest = 0;
    for (const TempPointFile& file : m_input.pointFiles)
        largest = std::max(largest, file.pointCount);
    NBMemoryStats stats;
    Memory::getMemoryStats(stats);
    // Half of what is free, for the files being made and the containers of those being written.
    const std::uint64_t perFile = std::max<std::uint64_t>(1, 2 * largest * (sizeof(Point) + kWorkBytesPerPoint));
    // With 16 GB available and 3 GB per file, 8 / 3 gives 2 files. A file too large for the budget
    // gives 0, which is raised to 1, so the work goes on regardless.
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(stats.available / 2 / perFile, 1, kMaxFilesAtOnce));
}

template <class Point>
bool PointCloudIndexer<Point>::checkSegmentFile() const
{
    const std::uint64_t count = m_input.description.segmentCount;
    // Without segments the file is not looked at, so it need not exist.
    if (count == 0 || Filesystem::fileSize(m_input.segmentFile) == count * sizeof(SegmentRecord))
        return true;
    logFileProblem(m_input.segmentFile, "the temporary segment file is missing or incomplete");
    return false;
}

template <class Point>
bool PointCloudIndexer<Point>::readPoints(const TempPointFile& file, std::vector<Point>& points)
{
    NBMemoryMapFile stream(file.path);
    std::uint64_t count = 0;
    points.resize(file.pointCount);
    const std::size_t size = points.size() * sizeof(Point);
    // Cleared so that an error left by some earlier call is not reported as this file's.
    errno = 0;
    // The file holds a 64-bit count and then the records. The chain stops at the first failure, so
    // no records are read when the count differs from the expected one.
    const bool read = stream.createFileHandleOnlyRead() && stream.readFile(&count, sizeof count) &&
                      count == file.pointCount &&
                      readInParts(stream, sizeof count, std::as_writable_bytes(std::span(points)));
    // The system's reason, where it gave one, is no proof against the file.
    if (const int error = read ? 0 : errno; error != 0) {
        logFileProblem(file.path, withSystemReason("the temporary point file cannot be read", error));
        return false;
    }
    // The checksum is computed only after a complete read; the reused buffer could otherwise still
    // hold points of an earlier file.
    if (!read || crc32c(points.data(), size) != file.checksum) {
        logFileProblem(file.path, "the temporary point file is missing, incomplete or changed");
        return false;
    }
    if (!std::all_of(points.begin(), points.end(), [](const Point& point) { return inSafeRange(point.position); })) {
        logFileProblem(file.path, "a point's position is out of range");
        return false;
    }
    return true;
}

template <class Point>
bool PointCloudIndexer<Point>::makeContainers(const TempPointFile& file, std::vector<Point>& points,
                                              std::vector<EncodedContainer>& containers) const
{
    // Runs for several files at once, so it may change nothing but its own two vectors.
    if (m_cancelled.stop_requested() || !readPoints(file, points))
        return false;
    const std::span<const Point> all(points);
    const ContainerPartition partition = partitionIntoContainers(all, kPointsPerContainer);
    // Sized before the parallel part, so that each task fills its own slot and the vector does not
    // move beneath them.
    containers.resize(partition.groups.size());
    parallelFor(containers.size(), [&](std::size_t index) {
        const ContainerPartition::Group& group = partition.groups[index];
        // The partition only orders indices; the points stay where they were read. A container
        // must not refer to them once encoded, because the next round overwrites the buffer while
        // this container is being written.
        containers[index].encode(all, partition.indicesOf(group), group.bounds, m_input.description);
    });
    return true;
}

template <class Point>
bool PointCloudIndexer<Point>::writeContainers(const std::vector<std::vector<EncodedContainer>>& files,
                                               ScanFileWriter& writer)
{
    for (const std::vector<EncodedContainer>& containers : files) {
        for (const EncodedContainer& container : containers) {
            if (m_cancelled.stop_requested() || !writer.append(container))
                return false;
            m_pointsWritten += container.points.records.size();
            // Rounds down, so 999 of 1000 points is 99 percent, and 100 is told only once the
            // count reaches the total.
            m_onProgress(static_cast<int>(m_pointsWritten * 100 / m_pointsInAll));
        }
    }
    return true;
}

// The header declares these two as extern templates, so their code has to come from here. Another
// record type needs a line in both places.
template class PointCloudIndexer<BasicOctreeImportPoint>;
template class PointCloudIndexer<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox
