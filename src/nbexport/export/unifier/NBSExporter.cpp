#include <nbexport/export/unifier/NBSExporter.h>

#include <nbexport/engine/scan/PointCloudIndexer.h>
#include <nbexport/export/unifier/IndexerTempFolder.h>
#include <nbexport/export/unifier/UnifierCheckpoint.h>
#include <nbexport/foundation/Crc32c.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/NBBufferedStream.h>
#include <nbexport/foundation/geometry/NBTransform.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>

namespace Varnholt::Stratavox::Export {
namespace {

using Attribute = NBScanMetaData::Attribute;

bool writeWholeFile(const std::wstring& path, std::initializer_list<std::span<const std::byte>> parts)
{
    IO::NBBufferedStream<std::ofstream> stream(path);
    for (const std::span<const std::byte> part : parts)
        stream.write(reinterpret_cast<const char*>(part.data()), static_cast<std::streamsize>(part.size()));
    stream.close();
    if (stream.fail())
        logFileProblem(path, "the temporary file cannot be written");
    return !stream.fail();
}

} // namespace

template <class Point>
class NBSExporter<Point>::Impl
{
public:
    explicit Impl(const std::wstring& path) : scanPath(path), tempFolder(path)
    {
        input.description.metaData.add(Attribute::Normals);
        input.description.provider = PointCloudProvider::Unifier;
        input.description.minIntensity = std::numeric_limits<float>::max();
        input.description.maxIntensity = 0.0F;
    }

    void measure(const Point& point)
    {
        ScanDescription& description = input.description;
        bounds.updateBounds(point.position);
        if (point.segmentId != kNoSegmentId && point.segmentId < segmentBounds.size())
            segmentBounds[point.segmentId].updateBounds(point.position);
        if (description.metaData.has(Attribute::Intensity) && std::isfinite(point.intensity)) {
            description.minIntensity = std::min(description.minIntensity, point.intensity);
            description.maxIntensity = std::max(description.maxIntensity, point.intensity);
        }
    }

    bool writeSegmentFile()
    {
        if (segmentBounds.empty())
            return true;
        const NBTransform toCenter = NBTransform::fromTranslation(-bounds.getCenter());
        std::vector<SegmentRecord> records(segmentBounds.size());
        for (std::size_t id = 0; id < records.size(); ++id)
            records[id].bounds = segmentBounds[id].getTransformed(toCenter);
        input.segmentFile = tempFolder.segmentFile();
        return writeWholeFile(input.segmentFile, {std::as_bytes(std::span(records))});
    }

    bool index()
    {
        passCheckpoint(UnifierCheckpoint::IndexingStarts);
        PointCloudIndexer<Point> indexer(input, cancelled.get_token(), [this](int done) {
            percent = done;
            passCheckpoint(UnifierCheckpoint::ContainerWritten);
        });
        return indexer.convertToNativeFormat(scanPath);
    }

    std::wstring scanPath;
    IndexerTempFolder tempFolder;
    ImportStatusData input;
    NBBox bounds;
    std::vector<NBBox> segmentBounds;

    std::atomic<bool> indexing{false};
    std::atomic<int> percent{0};
    std::stop_source cancelled;
};

template <class Point>
NBSExporter<Point>::NBSExporter(const NBString& scanPath) : m_impl(std::make_unique<Impl>(scanPath.w_str()))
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
    // Growing by itself, the buffer would for a moment hold half as much again.
    if (m_buffer.empty())
        m_buffer.reserve(kPointsPerTempFile);
    m_buffer.push_back(point);
    m_impl->measure(point);
    if (m_buffer.size() % kPointsPerTempFile == 0)
        writeTempFile();
    return true;
}

template <class Point>
bool NBSExporter<Point>::writeTempFile()
{
    std::vector<TempPointFile>& files = m_impl->input.pointFiles;
    const std::wstring path = m_impl->tempFolder.pointFile(files.size());
    const std::uint64_t count = m_buffer.size();
    const auto records = std::as_bytes(std::span(m_buffer));
    if (!writeWholeFile(path, {std::as_bytes(std::span(&count, 1)), records}))
        return false;
    files.push_back({path, count, crc32c(records.data(), records.size())});
    m_buffer.clear();
    return true;
}

template <class Point>
bool NBSExporter<Point>::writeOutNBS(const std::stop_token& cancelled)
{
    m_impl->indexing = true;
    const std::stop_callback forwardCancel(cancelled, [this] { cancel(); });

    bool written = m_buffer.empty() || writeTempFile();
    if (written) {
        m_buffer.shrink_to_fit();
        written = m_impl->writeSegmentFile() && m_impl->index();
    }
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
    if (m_impl->indexing)
        m_impl->cancelled.request_stop();
}

template class NBSExporter<BasicOctreeImportPoint>;
template class NBSExporter<ExtendedOctreeImportPoint>;

} // namespace Varnholt::Stratavox::Export
