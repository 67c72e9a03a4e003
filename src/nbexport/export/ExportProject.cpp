/*
 * Writes the project's visible points to one PTS or E57 file, first under a staged name that
 * becomes the real one only at the end. `exportAllScans` checks names, counts containers, opens a
 * writer and has each scan's containers prepared as `Leaf` objects on the worker pool; `writeLeaf`
 * then passes each to the writer. Which of the two writers is set decides the frame, the columns
 * and the way points are written, so the writer must be open before any leaf is prepared. Failures
 * and cancels end the loops early, and `closeOutput` settles the result.
 */
#include <nbexport/export/ExportProject.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/engine/scene/alLimitBox.h>
#include <nbexport/export/E57Exporter.h>
#include <nbexport/export/ExceptionLog.h>
#include <nbexport/export/InputGuard.h>
#include <nbexport/export/OutputFrame.h>
#include <nbexport/export/PtsWriter.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/RecordedPath.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/threads/PrepareAhead.h>
#include <nbexport/foundation/units/NBUnitService.h>

#include <algorithm>
#include <cerrno>

namespace Varnholt::Stratavox::Export {
namespace {

/// Three threads prepare points about as fast as one writes them; more would only take memory.
constexpr std::size_t kLeavesPerBatch = 3;
constexpr std::int64_t kPointsPerStatus = 1000;
// Stays below the end, because closing the file and putting it in place still follow the last
// point.
constexpr float kLastRunningProgress = 99;

} // namespace

/// The visible points of one container, ready for the writer.
struct ExportProject::Leaf
{
    NBVector3d normal(std::size_t point) const { return normals.empty() ? NBVector3d() : normals[point]; }

    // Carries a failed load from `prepareLeaf` to `writeLeaf`, which turns it into the job's
    // failure.
    bool isLoaded = false;
    VisibleContainer points;
    std::vector<NBVector3d> normals; ///< Empty when the file takes none.
    PtsLines lines;
};

ExportProject::ExportProject(NBEngineState* state, int exportFlags, const std::wstring& path)
    : m_state(state),
      m_exportFlags(exportFlags),
      m_path(path),
      m_format(getFormatForFile(path)),
      m_singleLeaf(std::make_unique<Leaf>())
{
    setProgressString(L"Exporting project...");
}

ExportProject::~ExportProject() = default;

// Only PTS and E57 are written here. For another format the run opens, pauses and clears the
// current process without touching a file.
void* ExportProject::Entry()
{
    beginRun(L"Exporting Project");
    if (m_format == ExportFileFormat::Pts || m_format == ExportFileFormat::E57)
        completeRun([this] { exportAllScans(); });
    else
        setCurrentRunningProcess(nullptr);
    return nullptr;
}

void ExportProject::beginRun(std::wstring dialogTitle)
{
    run();
    pause(kOpeningPause);
    setDialogTitle(std::move(dialogTitle));
}

// Closing stands inside the `try` as well, so an exception from it is logged and becomes the
// result like one from writing.
void ExportProject::completeRun(const std::function<void()>& writeScans)
{
    try {
        if (mayWriteTo(m_path, *m_state))
            writeScans();
        else
            setResult(NBCode::Failure, {NBExportProcessError::Type::FileNotWritten, m_path});
        closeOutput();
    } catch (...) {
        logCaughtException();
        setResult(isCancelled() ? NBCode::Cancelled : NBCode::Failure);
    }
    // The writers go before the staged file, since they were opened on its path.
    m_ptsWriter.reset();
    m_e57Writer.reset();
    m_output.reset();
    setProgress(kFinishedProgress);
    setCurrentRunningProcess(nullptr);
}

void ExportProject::exportAllScans()
{
    // Comes before `openWriter`, so a name that the file cannot record fails the job before any
    // output is made.
    if (!recordsItsNames())
        return;
    calculateTotalIntersectingNodes();
    m_unitScale = NBUnitService::getUnitScale();
    openWriter();
    for (VoxelTreeRunTime* scan : m_state->getPointCloudProject()->getAllScans()) {
        // Ends the previous scan's point set, so that the next point opens one for this scan. When
        // merging, the set stays open and takes the points of all scans.
        if (m_e57Writer && !hasFlag(ExportFlags::kMergeScans))
            m_e57Writer->closeScan();
        if (!mayGoOn() || !exportScan(scan))
            return;
    }
}

// Checks the names that `ensurePointSet` may give to point sets: the output file's when merging,
// otherwise that of each scan the visibility filter may show. PTS records no names and passes.
bool ExportProject::recordsItsNames()
{
    if (m_format != ExportFileFormat::E57)
        return true;
    std::vector<std::wstring> named;
    if (hasFlag(ExportFlags::kMergeScans)) {
        named.push_back(m_path);
    } else {
        const VisibilityFilter visibility(*m_state);
        for (const VoxelTreeRunTime* scan : m_state->getPointCloudProject()->getAllScans()) {
            if (visibility.mayShow(*scan))
                named.push_back(scan->getFileName());
        }
    }
    for (const std::wstring& path : named) {
        if (const std::string why = Filesystem::whyNotRecordable(Filesystem::basename(path), "the E57 file");
            !why.empty()) {
            logFileProblem(path, why);
            setResult(NBCode::Failure, {NBExportProcessError::Type::FileNotWritten, m_path});
            return false;
        }
    }
    return true;
}

void ExportProject::openWriter()
{
    if (m_format == ExportFileFormat::Pts) {
        m_output = std::make_unique<StagedFile>(m_path);
        m_ptsWriter = std::make_unique<PtsWriter>(m_output->path());
        return;
    }
    // The columns hold for the whole E57 file, so one scan with colour is enough to give it
    // colour. PTS decides scan by scan in `ptsLayoutFor`.
    const auto scans = m_state->getPointCloudProject()->getAllScans();
    E57Exporter& writer = openE57Writer(false);
    writer.setHasColor(std::ranges::any_of(scans, &VoxelTreeRunTime::hasRGB));
    writer.setHasIntensity(std::ranges::any_of(scans, &VoxelTreeRunTime::hasIntensity));
    writer.setHasNormals(std::ranges::any_of(scans, &VoxelTreeRunTime::hasNormals));
}

E57Exporter& ExportProject::openE57Writer(bool cartesianGrid)
{
    m_output = std::make_unique<StagedFile>(m_path);
    m_e57Writer = std::make_unique<E57Exporter>(m_output->path(), cartesianGrid);
    return *m_e57Writer;
}

void ExportProject::closeOutput()
{
    if (isCancelled()) {
        setResult(NBCode::Cancelled);
        return;
    }
    // There is no output if the job stopped before `openWriter`. A failure already recorded keeps
    // its own error details.
    if (!m_output || getReturnCode() != NBCode::Success)
        return;

    const bool closed = m_ptsWriter ? m_ptsWriter->close() : m_e57Writer->close();
    // Closing a large file takes a while, and a cancel that comes meanwhile must keep the earlier file.
    if (closed && putInPlaceUnlessCancelled([this] { return m_output->commit(); }))
        return;
    // Taken at once, because later calls, logging among them, may change `errno`.
    const int error = errno;
    if (isCancelled()) {
        setResult(NBCode::Cancelled);
        return;
    }
    logFileProblem(m_path,
                   closed ? withSystemReason("cannot put the finished file in its place", error) : getWriteFailure());
    setResult(NBCode::Failure, {NBExportProcessError::Type::FileNotWritten, m_path});
}

std::string ExportProject::getWriteFailure() const
{
    if (m_ptsWriter)
        return m_ptsWriter->getFailure();
    return m_e57Writer ? m_e57Writer->getFailure() : std::string();
}

// The writer's failure is asked for separately, since a failed write sets no result of its own.
bool ExportProject::mayGoOn() const
{
    return !isCancelled() && getReturnCode() == NBCode::Success && getWriteFailure().empty();
}

// Sets the total that `reportPoints` divides by, so it must run before the first leaf is written.
void ExportProject::calculateTotalIntersectingNodes()
{
    m_containersToExport = 0;
    for (VoxelTreeRunTime* scan : m_state->getPointCloudProject()->getAllScans()) {
        if (scan->isVisible())
            m_containersToExport += getIntersectionNodeCount(scan);
    }
}

int ExportProject::getIntersectionNodeCount(VoxelTreeRunTime* scan) const
{
    return static_cast<int>(containersInLimitBox(*scan).size());
}

// The test is only for a possible overlap, so a container kept here may still yield no points.
std::vector<const VoxelContainer*> ExportProject::containersInLimitBox(const VoxelTreeRunTime& scan) const
{
    const alLimitBox& limitBox = *m_state->getActiveLimitBox();
    std::vector<const VoxelContainer*> containers;
    for (std::size_t i = 0; i < scan.getAmountOfVoxelContainers(); ++i) {
        const VoxelContainer* container = scan.getVoxelContainerAt(i);
        if (limitBox.mayOverlap(*container))
            containers.push_back(container);
    }
    return containers;
}

// A scan that is not shown counts as done; false makes `exportAllScans` stop.
bool ExportProject::exportScan(VoxelTreeRunTime* scan)
{
    if (!VisibilityFilter(*m_state).mayShow(*scan))
        return true;

    const OutputFrame frame = frameFor(*scan);
    const std::vector<const VoxelContainer*> containers = containersInLimitBox(*scan);
    // Both callbacks hold references to `frame` and `containers`, which must live until this call
    // returns. The cancel flag is read before each leaf is written.
    return prepareAhead<Leaf>(
        containers.size(), kLeavesPerBatch,
        [&](std::size_t index, Leaf& leaf) { prepareLeaf(*containers[index], frame, leaf); },
        [&](const Leaf& leaf) { return !isCancelled() && writeLeaf(leaf, *scan); });
}

// Shares `m_singleLeaf` with `writePointToFile`, so the two must not run at the same time.
void ExportProject::exportSingleLeaf(VoxelContainer* container, VoxelTreeRunTime* scan)
{
    prepareLeaf(*container, frameFor(*scan), *m_singleLeaf);
    writeLeaf(*m_singleLeaf, *scan);
}

// `rgba` must point to four values. Each keeps only its low eight bits, so 300 would become 44.
void ExportProject::writePointToFile(VoxelTreeRunTime* scan, const NBVector3d& position, const NBVector3d& normal,
                                     const int* rgba)
{
    const auto channel = [rgba](int index) { return static_cast<unsigned char>(rgba[index]); };
    const NBVector4ub bytes(channel(0), channel(1), channel(2), channel(3));
    PtsLines& line = m_singleLeaf->lines;
    if (m_ptsWriter) {
        line.reset(ptsLayoutFor(*scan));
        line.add(position, bytes, normal);
    }
    if (m_ptsWriter ? m_ptsWriter->write(line)
                    : ensurePointSet(*scan) && m_e57Writer->writePoint(position, bytes, normal))
        reportPoints(1);
}

OutputFrame ExportProject::frameFor(const VoxelTreeRunTime& scan) const
{
    if (m_ptsWriter)
        return OutputFrame::forPts(scan);
    return OutputFrame::forE57(scan, hasFlag(ExportFlags::kMergeScans));
}

// A column needs both its flag and the scan's data: flags 5 ask for intensity and normals, and a
// scan without normals gets intensity alone.
PtsLayout ExportProject::ptsLayoutFor(const VoxelTreeRunTime& scan) const
{
    return {.intensity = hasFlag(ExportFlags::kIntensity) && scan.hasIntensity(),
            .color = hasFlag(ExportFlags::kColor) && scan.hasRGB(),
            .normals = hasFlag(ExportFlags::kNormals) && scan.hasNormals(),
            .unitScale = m_unitScale};
}

/// Several of these run at once, on the worker pool.
void ExportProject::prepareLeaf(const VoxelContainer& container, const OutputFrame& frame, Leaf& leaf) const
{
    leaf.isLoaded = leaf.points.load(container, VisibilityFilter(*m_state), frame.neededPositions());
    if (!leaf.isLoaded)
        return;

    const PtsLayout layout = ptsLayoutFor(container.getScan());
    frame.placePositions(container, leaf.points);
    // E57 asks the file, not the scan, whether normals are wanted. Clearing matters because a leaf
    // can be used again, and `normal` would return the old values.
    if (m_e57Writer ? m_e57Writer->hasNormals() : layout.normals)
        frame.placeNormals(leaf.points, leaf.normals);
    else
        leaf.normals.clear();
    // PTS text is made here, off the writing thread; E57 points are passed on singly in
    // `writePointsToE57`.
    if (!m_ptsWriter)
        return;

    leaf.lines.reset(layout);
    for (std::size_t i = 0; i < leaf.points.size(); ++i)
        leaf.lines.add(leaf.points.visible.positions[i], leaf.points.record(i).getRGBA(), leaf.normal(i));
}

bool ExportProject::writeLeaf(const Leaf& leaf, const VoxelTreeRunTime& scan)
{
    if (!leaf.isLoaded) {
        setResult(NBCode::Failure);
        return false;
    }
    if (!(m_ptsWriter ? m_ptsWriter->write(leaf.lines) : writePointsToE57(leaf, scan)))
        return false;
    // The container is counted after the report, so progress covers the containers finished before
    // this one.
    reportPoints(leaf.points.size());
    ++m_containersExported;
    return true;
}

bool ExportProject::writePointsToE57(const Leaf& leaf, const VoxelTreeRunTime& scan)
{
    // Not before its first point, so that a scan with none leaves no empty point set.
    if (leaf.points.size() > 0 && !ensurePointSet(scan))
        return false;
    for (std::size_t i = 0; i < leaf.points.size(); ++i) {
        if (!m_e57Writer->writePoint(leaf.points.visible.positions[i], leaf.points.record(i).getRGBA(), leaf.normal(i)))
            return false;
    }
    return true;
}

/// False when there is no E57 file, or it has failed.
bool ExportProject::ensurePointSet(const VoxelTreeRunTime& scan)
{
    if (!m_e57Writer)
        return false;
    if (m_e57Writer->isScanOpen())
        return true;
    // In a merged file, the provider's name and the pose come from the scan that brings the first
    // point.
    const std::wstring name = hasFlag(ExportFlags::kMergeScans) ? Filesystem::basename(m_path) : scan.getFileName();
    return m_e57Writer->initUnstructuredScan(name, ProviderUtils::getProviderName(scan.getPointCloudProvider()),
                                             frameFor(scan).getPose());
}

void ExportProject::reportPoints(std::size_t count)
{
    // The second test prevents a division by zero. With 25 of 200 containers written, the share is
    // 0.125 and progress becomes 12.
    if (!countPoints(count, kPointsPerStatus) || m_containersToExport == 0)
        return;
    const float share = static_cast<float>(m_containersExported) / static_cast<float>(m_containersToExport);
    setProgress(static_cast<int>(share * kLastRunningProgress));
}

// Tells whether the total has reached a new multiple of `shownStep`, which must not be zero. With
// a step of 1000, going from 900 to 1150 shows 1000; going on to 1450 rounds to 1000 again, which
// is not above 1150, so the text stays.
bool ExportProject::countPoints(std::size_t count, std::int64_t shownStep)
{
    const std::int64_t before = m_totalPoints.fetch_add(static_cast<std::int64_t>(count));
    const std::int64_t shown = m_totalPoints / shownStep * shownStep;
    if (shown <= before)
        return false;
    setProgressString(L"Exported " + std::to_wstring(shown) + L" points, to abort press [Cancel]");
    return true;
}

} // namespace Varnholt::Stratavox::Export
