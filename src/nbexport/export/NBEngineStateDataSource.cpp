/*
 * Walks the containers of an engine state that may show points and hands on their visible points,
 * one at a time or in runs. Opening lists the containers; a cursor then moves through the list,
 * and both ways of reading advance it with the same step, so progress and message mean the same in
 * either. Point by point, a container is loaded when the one before it is used up, and the getters
 * read the current point from it. In runs, pool threads prepare whole containers while the calling
 * thread consumes them. Other threads may poll progress and message, which share a mutex with the
 * reading thread.
 */
#include <nbexport/export/NBEngineStateDataSource.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRawPointConverter.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/export/VisibleContainer.h>
#include <nbexport/foundation/geometry/NormalUtils.h>
#include <nbexport/foundation/threads/PrepareAhead.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <utility>

namespace Varnholt::Stratavox::Export {
namespace {

NBScanMetaData describeVisibleScans(const PointCloudProject& project)
{
    using Attribute = NBScanMetaData::Attribute;
    NBScanMetaData metaData;
    metaData.coordinateSystem = project.getProjectCurrentCoordinateSystem();
    // Listed even when no scan is visible; the attributes below need at least one visible scan
    // that has them.
    metaData.add(Attribute::Classification);
    for (const VoxelTreeRunTime* scan : project.getAllScans()) {
        for (const auto& [attribute, present] :
             {std::pair(Attribute::Color, scan->hasRGB()), std::pair(Attribute::Intensity, scan->hasIntensity()),
              std::pair(Attribute::Normals, scan->hasNormals()),
              std::pair(Attribute::Timestamps, scan->hasTimeStamp())}) {
            if (present && scan->isVisible())
                metaData.add(attribute);
        }
    }
    return metaData;
}

/// Turns normal indices by a rotation. A scan repeats each of them many times, so each is worked out once.
class NormalRotator
{
public:
    void setRotation(const NBRotationMatrix& rotation)
    {
        // The emptiness test matters on the first call: a rotation equal to the default matrix
        // would otherwise return without a table, and `rotate` would index an empty vector.
        // Consecutive containers of one scan share a rotation and so keep the table.
        if (!m_rotated.empty() && rotation == m_rotation)
            return;
        m_rotation = rotation;
        m_rotated.assign(NormalUtils::kIndexCount, kUnknown);
    }

    // Needs a `setRotation` before it. An index outside the table has no direction to turn and
    // comes back as `kNoNormal`.
    std::uint16_t rotate(std::uint16_t index)
    {
        if (index >= NormalUtils::kIndexCount)
            return NormalUtils::kNoNormal;
        if (m_rotated[index] == kUnknown) {
            // Normalizing takes out any scale in the matrix before the index is looked up.
            const NBVector3d normal = m_rotation * NBVector3d(NormalUtils::normalForIndex(index));
            m_rotated[index] = NormalUtils::indexForNormal(NBVector3f(normal.normalized()));
        }
        return m_rotated[index];
    }

private:
    // One past the last index that names a normal, so a slot filled with such an index cannot look
    // unfilled.
    static constexpr std::uint16_t kUnknown = NormalUtils::kIndexCount;

    NBRotationMatrix m_rotation;
    std::vector<std::uint16_t> m_rotated;
};

/// The point's intensity, which a scan keeps in the fourth byte of its colour.
float intensityOf(const VoxelLeafNode& record)
{
    // Maps the byte to the range 0 to 1: 51 gives 0.2.
    return static_cast<float>(record.getRGBA().w) / 255.0F;
}

/// Containers read ahead on the pool at once, while the consumer takes as many read before.
constexpr std::size_t kContainersPerBatch = 8;
/// Points handed on at once: few enough that progress and cancelling move as they would point by point.
constexpr std::size_t kPointsPerRun = 4096;

} // namespace

class NBEngineStateDataSource::Impl
{
public:
    Impl(const NBEngineState& state, bool geoGlobal)
        : m_state(state), m_geoGlobal(geoGlobal), m_metaData(describeVisibleScans(*state.getPointCloudProject()))
    {}

    const NBEngineState& state() const { return m_state; }
    const NBScanMetaData& metaData() const { return m_metaData; }
    bool hasFailed() const { return m_failed; }

    void open()
    {
        const std::scoped_lock lock(m_statusMutex);
        if (m_list.empty())
            listContainers();
        m_listCursor = 0;
        rewindContainer(0);
        // With no points left and the next point at 0, the first `advance` loads a container
        // instead of serving one from an earlier pass.
        m_loaded.visible.indices.clear();
        m_started = m_failed = false;
    }

    void close()
    {
        const std::scoped_lock lock(m_statusMutex);
        // A new vector gives up the old storage, which `clear` would keep. The empty list also
        // puts progress back to 0, wherever the cursor stands.
        m_list = std::vector<Entry>();
        m_loaded = {};
        m_failed = false;
    }

    bool advance()
    {
        // A loop, since a container that passed the filter as a whole can still load without a
        // visible point.
        while (m_nextPoint >= m_loaded.size()) {
            if (!loadNextContainer())
                return false;
        }
        m_point = m_nextPoint++;
        m_record = m_loaded.visible.indices[m_point];
        // Counts the hidden records passed as well: with visible indices 2, 5 and 9, the second
        // point stores 6.
        m_recordsDone.store(m_record + 1, std::memory_order_relaxed);
        return true;
    }

    double progress() const
    {
        const std::scoped_lock lock(m_statusMutex);
        if (m_listCursor >= m_list.size())
            return m_list.empty() ? 0.0 : 1.0;
        // A container without records counts as read, which avoids a division by zero. With the
        // cursor at 1 of 4 containers and 6 of 20 records done, the share is 0.3 and the result
        // 1.3 / 4 = 0.325.
        const double share = m_recordCount == 0 ? 1.0 : m_recordsDone / static_cast<double>(m_recordCount);
        return (static_cast<double>(m_listCursor) + share) / static_cast<double>(m_list.size());
    }

    std::wstring message() const
    {
        const std::scoped_lock lock(m_statusMutex);
        return m_listCursor < m_list.size() ? container().getScan().getFileName() : L"Completed";
    }

    // This and the getters below read the point that the last `advance` settled on, so they hold
    // only after it returned true.
    const VoxelLeafNode& record() const { return m_loaded.points.records[m_record]; }
    std::uint16_t segmentId() const { return m_loaded.points.segmentIdAt(m_record); }
    double timestamp() const { return m_loaded.points.timestampAt(m_record); }
    int scanId() const { return m_list[m_listCursor].scanId; }
    std::uint16_t normal() { return normalOf(record(), m_normals); }

    NBVector3d position() const { return positionOf(container(), m_loaded, m_point); }

    bool serveInRuns(const Consume& consume)
    {
        open();
        // Containers must arrive in list order, because the serving step finds its scan id and
        // status through the cursor, which it moves by one each time. The pool threads read
        // `m_list` without the lock; serving changes the cursor, not the list.
        bool complete = prepareAhead<ServedContainer>(
            m_list.size(), kContainersPerBatch,
            [this](std::size_t index, ServedContainer& served) { prepare(*m_list[index].container, served); },
            [&](const ServedContainer& served) {
                // Moves on before the points are handed out, so that pollers see the container
                // being consumed and not one being read ahead.
                moveToNextContainer();
                m_failed = served.failed;
                return !m_failed && serveRuns(served, consume);
            });
        // Point by point, the last container is left only by asking for the point after it.
        if (complete)
            moveToNextContainer();
        // A read failure gives true here, which leaves false to mean that `consume` stopped it;
        // `hasFailed` tells a failure from a full pass.
        return complete || m_failed;
    }

private:
    struct Entry
    {
        // Not owned: it points into the project, which must stay unchanged while the list is in
        // use.
        const VoxelContainer* container;
        int scanId;
    };

    /// A container read ahead, with its points as the getters serve them.
    struct ServedContainer
    {
        VisibleContainer loaded;
        // One per container, since `rotate` writes to its table and pool threads must not share
        // one.
        NormalRotator normals;
        std::vector<ExtendedOctreeImportPoint> points;
        bool failed = false;
    };

    std::uint16_t normalOf(const VoxelLeafNode& record, NormalRotator& normals) const
    {
        return m_geoGlobal ? normals.rotate(record.getNormal()) : record.getNormal();
    }

    // `positionOf` reads the loaded positions only when `m_geoGlobal` is set, so the two tests
    // must change together.
    Positions positionsNeeded() const { return m_geoGlobal ? Positions::Wanted : Positions::NotNeeded; }

    NBVector3d positionOf(const VoxelContainer& container, const VisibleContainer& loaded, std::size_t point) const
    {
        if (m_geoGlobal)
            return m_state.globalToGeoGlobal(loaded.visible.positions[point]);
        return VoxelTreeRawPointConverter::rawPointToScanCoord(container, loaded.record(point));
    }

    /// Runs on a pool thread: it reads only what no other thread changes meanwhile.
    void prepare(const VoxelContainer& container, ServedContainer& served) const
    {
        // After a failure the loop below still covers whatever was loaded, but the serving side
        // checks `failed` first and hands none of it on.
        served.failed = !served.loaded.load(container, VisibilityFilter(m_state), positionsNeeded());
        served.normals.setRotation(container.getScan().getTransform().getRotation());
        const VisibleContainer& loaded = served.loaded;
        served.points.resize(loaded.size());
        for (std::size_t point = 0; point < loaded.size(); ++point) {
            // Two numberings meet here: `point` counts the visible points, `index` all records.
            // Segment ids and timestamps go by the second.
            const std::uint32_t index = loaded.visible.indices[point];
            const VoxelLeafNode& record = loaded.points.records[index];
            ExtendedOctreeImportPoint& out = served.points[point];
            out.position = positionOf(container, loaded, point);
            out.color = record.getRGBA();
            out.intensity = intensityOf(record);
            out.normal = normalOf(record, served.normals);
            out.segmentId = loaded.points.segmentIdAt(index);
            out.classification = record.getLidarClassification();
            out.timestamp = loaded.points.timestampAt(index);
        }
    }

    bool serveRuns(const ServedContainer& served, const Consume& consume)
    {
        const std::span<const ExtendedOctreeImportPoint> points(served.points);
        const std::vector<std::uint32_t>& records = served.loaded.visible.indices;
        for (std::size_t first = 0; first < points.size(); first += kPointsPerRun) {
            const std::size_t count = std::min(kPointsPerRun, points.size() - first);
            // Progress jumps to the last record of the run before the run is consumed. 10,000
            // visible points go out in runs of 4096, 4096 and 1808.
            m_recordsDone.store(records[first + count - 1] + 1, std::memory_order_relaxed);
            if (!consume(points.subspan(first, count), scanId()))
                return false;
        }
        return true;
    }

    const VoxelContainer& container() const { return *m_list[m_listCursor].container; }

    // Runs with the status lock held by `open`. It sifts whole scans and containers; single points
    // are filtered on loading.
    void listContainers()
    {
        const VisibilityFilter filter(m_state);
        const PointCloudProject& project = *m_state.getPointCloudProject();
        for (std::size_t index = 0; index < project.getScanCount(); ++index) {
            const VoxelTreeRunTime& scan = *project.getScanAt(index);
            if (!filter.mayShow(scan))
                continue;
            // The id is the scan's place in the whole project, so hidden scans leave gaps: if the
            // second of three is hidden, the third keeps 2.
            const int scanId = scan.hasSegmentInfo() ? static_cast<int>(index) : kNoScanId;
            for (std::size_t i = 0; i < scan.getAmountOfVoxelContainers(); ++i) {
                if (const VoxelContainer* candidate = scan.getVoxelContainerAt(i);
                    !filter.decide(*candidate).isHidden())
                    m_list.push_back({candidate, scanId});
            }
        }
    }

    bool loadNextContainer()
    {
        // After a failure the cursor stays where it is, so the message still names the file that
        // could not be read.
        if (m_failed || !moveToNextContainer())
            return false;
        m_normals.setRotation(container().getScan().getTransform().getRotation());
        // Loads outside the lock, so that pollers do not wait for the file.
        m_failed = !m_loaded.load(container(), VisibilityFilter(m_state), positionsNeeded());
        return !m_failed;
    }

    bool moveToNextContainer()
    {
        const std::scoped_lock lock(m_statusMutex);
        // The first call after `open` stays at entry 0, later ones step on. Repeated calls at the
        // end push the cursor beyond the size, hence the comparisons with `>=`.
        if (std::exchange(m_started, true))
            ++m_listCursor;
        if (m_listCursor >= m_list.size())
            return false;
        // The total includes hidden records, to match what `m_recordsDone` counts.
        rewindContainer(container().getPointCount());
        return true;
    }

    void rewindContainer(std::size_t recordCount)
    {
        m_recordCount = recordCount;
        m_recordsDone = 0;
        m_nextPoint = 0;
    }

    const NBEngineState& m_state;
    bool m_geoGlobal;
    NBScanMetaData m_metaData;

    /// What pollers read. The reading thread changes it under the lock, but for the one value that moves per point.
    mutable std::mutex m_statusMutex;
    std::vector<Entry> m_list;
    std::size_t m_listCursor = 0;
    std::size_t m_recordCount = 0;
    // Atomic because it is stored without the lock. Relaxed order is enough: pollers only compute
    // a share from it and reach no other data through it.
    std::atomic<std::uint32_t> m_recordsDone{0};

    // From here on the members belong to the reading thread. No poller looks at them, so they need
    // no lock.
    bool m_started = false;
    bool m_failed = false;
    VisibleContainer m_loaded;
    NormalRotator m_normals;
    std::size_t m_nextPoint = 0;
    std::size_t m_point = 0;    ///< Among the container's visible points.
    std::uint32_t m_record = 0; ///< The same point among all its records.
};

NBEngineStateDataSource::NBEngineStateDataSource(const NBEngineState& state, bool geoGlobal)
    : m_impl(std::make_unique<Impl>(state, geoGlobal))
{}

NBEngineStateDataSource::~NBEngineStateDataSource() = default;

const NBEngineState* NBEngineStateDataSource::getEngineState() const
{
    return &m_impl->state();
}

std::uint64_t NBEngineStateDataSource::getPointCt() const
{
    return std::numeric_limits<std::int32_t>::max();
}

double NBEngineStateDataSource::getStatusProgress() const
{
    return m_impl->progress();
}

void NBEngineStateDataSource::getStatusMessage(std::wstring& message) const
{
    message = m_impl->message();
}

// Reports success even when there is nothing to serve; an unreadable container shows up later, in
// `advancePoint` or `serveInRuns`.
bool NBEngineStateDataSource::open()
{
    m_impl->open();
    setStatus(Status::Success);
    return true;
}

bool NBEngineStateDataSource::close()
{
    m_impl->close();
    setStatus(Status::Success);
    return true;
}

bool NBEngineStateDataSource::advancePoint()
{
    if (m_impl->advance())
        return true;
    setStatus(m_impl->hasFailed() ? Status::Failed : Status::Success);
    return false;
}

void NBEngineStateDataSource::getPosition(NBVector3d& position) const
{
    position = m_impl->position();
}

void NBEngineStateDataSource::getColor(NBVector4ub& color) const
{
    color = m_impl->record().getRGBA();
}

void NBEngineStateDataSource::getIntensity(float& intensity) const
{
    intensity = intensityOf(m_impl->record());
}

// Const only on the outside: the call may fill the rotation table behind `m_impl`, so it belongs
// on the reading thread.
void NBEngineStateDataSource::getNormal(std::uint16_t& normalIndex) const
{
    normalIndex = m_impl->normal();
}

void NBEngineStateDataSource::getSegmentId(std::uint16_t& segmentId) const
{
    segmentId = m_impl->segmentId();
}

void NBEngineStateDataSource::getClassification(std::uint8_t& classification) const
{
    classification = m_impl->record().getLidarClassification();
}

void NBEngineStateDataSource::getTimestamp(double& timestamp) const
{
    timestamp = m_impl->timestamp();
}

const NBScanMetaData& NBEngineStateDataSource::getMetaData() const
{
    return m_impl->metaData();
}

int NBEngineStateDataSource::getScanId() const
{
    return m_impl->scanId();
}

// Result and status are separate: a stop by `consume` gives false with `Success`, an unreadable
// container gives true with `Failed`.
bool NBEngineStateDataSource::serveInRuns(const Consume& consume)
{
    const bool complete = m_impl->serveInRuns(consume);
    setStatus(m_impl->hasFailed() ? Status::Failed : Status::Success);
    return complete;
}

} // namespace Varnholt::Stratavox::Export
