/*
 * Walks the shots of a repository and writes each visible one through a single E57 writer that the
 * base class opens and owns. A plain shot goes through the inherited `exportScan`; a structured
 * one does too when the grid is cartesian, and otherwise its grid is decoded in stripes and
 * written column by column. The registration of the shot in hand is kept in a member, through
 * which `frameFor` steers the frame of either way. A false answer only says stop: the reason lies
 * in the job's result, its cancel flag or the writer, and `mayGoOn` asks for it.
 */
#include <nbexport/export/ExportStructuredProject.h>

#include <nbexport/engine/scan/NBDataRepository.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/export/E57Exporter.h>
#include <nbexport/export/GridStripes.h>
#include <nbexport/export/OutputFrame.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>

namespace Varnholt::Stratavox::Export {

using Formats::SphericalScanReader;

// No export flag is passed on, as colour and intensity are set on the writer for each shot.
ExportStructuredProject::ExportStructuredProject(NBEngineState* state, NBDataRepository* repository,
                                                 const std::wstring& path, const NBTransform& transform,
                                                 bool cartesianGrid)
    : ExportProject(state, 0, path), m_repository(repository), m_transform(transform), m_cartesianGrid(cartesianGrid)
{}

// Hides the base class's `Entry`, which is not virtual, so `start` is overridden as well to reach
// this one.
void* ExportStructuredProject::Entry()
{
    beginRun(L"Exporting Structured Project");
    completeRun([this] { exportAllShots(); });
    return nullptr;
}

OutputFrame ExportStructuredProject::frameFor(const VoxelTreeRunTime& scan) const
{
    return m_gridRegistration ? OutputFrame::forGrid(scan, *m_gridRegistration) : ExportProject::frameFor(scan);
}

void ExportStructuredProject::exportAllShots()
{
    std::vector<NBUUID> ids = m_repository->getShotIds(NBDataRepository::kPlainShots);
    // Marks the border in the joined list: with 3 plain shots, index 3 is the first structured
    // one.
    const std::size_t plainCount = ids.size();
    for (const NBUUID& id : m_repository->getShotIds(NBDataRepository::kStructuredShots))
        ids.push_back(id);
    m_shotCount = ids.size();
    if (ids.empty())
        return;

    m_writer = &openE57Writer(m_cartesianGrid);
    calculateTotalIntersectingNodes();
    for (std::size_t i = 0; i < ids.size() && mayGoOn(); ++i) {
        const bool structured = i >= plainCount;
        // Counted before the lookup, so a shot that is not found or is skipped still moves the
        // progress of those after it.
        m_structuredShotsBegun += structured ? 1 : 0;
        if (const auto shot = m_repository->findShot(ids[i]))
            exportShot(*shot, structured);
    }
}

void ExportStructuredProject::exportShot(const NBShot& shot, bool structured)
{
    VoxelTreeRunTime* const scan = getEngineState().getPointCloudProject()->getScanById(shot.getPCPGuid().w_str());
    if (!scan || !scan->isVisible())
        return;

    m_writer->setHasColor(shot.getHasRGB());
    m_writer->setHasIntensity(shot.getHasIntensity());
    if (!structured) {
        // With a registration left in place, `frameFor` would put this scan in the frame of
        // another shot's grid.
        m_gridRegistration.reset();
        if (exportScan(scan))
            m_writer->closeScan();
        return;
    }

    // Any other kind of shot gives null here and takes a default `Presence`. That must count as
    // missing, since `laserShot` is dereferenced once both checks are passed.
    const auto* const laserShot = dynamic_cast<const NBLaserShot*>(&shot);
    const Filesystem::Presence grid = laserShot ? laserShot->findNbc() : Filesystem::Presence{};
    if (grid.unknown()) {
        // It may well be there: skipping its shot would pass for a shot without a grid.
        logFileProblem(laserShot->getFilePath(), "the NBC file cannot be examined: " + grid.cause());
        stopAtUnreadable(laserShot->getFilePath());
        return;
    }
    if (grid.missing()) {
        logFileProblem(laserShot ? laserShot->getFilePath() : shot.getShotName().w_str(),
                       "the NBC file is missing, so its shot is skipped");
        return;
    }
    if (scan->getEstimatedNumberOfVisiblePoints() == 0 || exportStructuredShot(*laserShot, *scan))
        return;
    // A cancel, the scan file and the writer each leave their mark; without one, it was the .nbc file that failed.
    if (mayGoOn())
        stopAtUnreadable(laserShot->getFilePath());
}

/// False when cancelled, or when reading or writing has failed.
bool ExportStructuredProject::exportStructuredShot(const NBLaserShot& shot, VoxelTreeRunTime& scan)
{
    const std::wstring& name = shot.getShotName().w_str();
    const std::wstring vendor = ProviderUtils::getProviderName(Filesystem::extension(shot.getFilePath()));
    // Applied from right to left: from the shot to the repository's root, then to its world, then
    // to the file. It must be set before `frameFor` is called, which reads it.
    m_gridRegistration =
        m_transform * m_repository->getRootTransform() * m_repository->getShotTransform(shot.getShotId());
    const OutputFrame frame = frameFor(scan);
    const NBTransform& pose = frame.getPose();

    const SphericalScanReader reader(shot.getFilePath());
    if (!m_writer->initStructuredScan(name, vendor, pose,
                                      reader.isValid() ? shot.getSphericalModel() : SphericalModel()))
        return false;
    if (!(m_cartesianGrid ? exportScan(&scan) : exportSphericalGrid(reader, frame)))
        return false;
    m_writer->closeScan();

    const bool hasPanorama = m_cartesianGrid && reader.getLayout().jpegSize > 0;
    return !hasPanorama || m_writer->writeSphericalImage(reader, pose, name);
}

bool ExportStructuredProject::exportSphericalGrid(const SphericalScanReader& reader, const OutputFrame& frame)
{
    const std::uint64_t tileColumns = reader.getLayout().tileColumns;
    return writeGridStripes(reader, frame.getFromScan(), [&](const GridStripe& stripe) {
        // The failure set here makes `mayGoOn` false in `exportShot`, so `stopAtUnreadable`, which
        // might keep the file, is not reached.
        if (!stripe.isRead) {
            // Unlike the scans before a file that does not load, part of a grid is not worth keeping.
            setResult(NBCode::Failure, {NBExportProcessError::Type::None, reader.getPath()});
            return false;
        }
        auto column = static_cast<std::int32_t>(stripe.firstColumn);
        for (const std::vector<GridStripe::Cell>& cells : stripe.columns) {
            if (isCancelled() || !m_writer->writeColumn(cells, column++))
                return false;
        }
        // `front` needs at least one column, which `writeGridStripes` ensures by not handing over
        // empty stripes.
        reportTileColumn(stripe.tileColumn, tileColumns, stripe.columns.size() * stripe.columns.front().size());
        return true;
    });
}

/// The shot in hand counts as done from its start, so the last one's progress passes 99.
void ExportStructuredProject::reportTileColumn(std::uint64_t tileColumn, std::uint64_t tileColumns,
                                               std::size_t cellCount)
{
    constexpr float kProgressPerRun = 99;
    countPoints(cellCount, 1);
    // With four structured shots and no plain ones, the second at tile column 5 of 10 gives 2.5 /
    // 4 * 99, shown as 61. The fourth at the same place gives 111.
    const float shots =
        static_cast<float>(m_structuredShotsBegun) + static_cast<float>(tileColumn) / static_cast<float>(tileColumns);
    setProgress(static_cast<int>(shots / static_cast<float>(m_shotCount) * kProgressPerRun));
}

void ExportStructuredProject::stopAtUnreadable(const std::wstring& nbcPath)
{
    // The scans written so far are better than nothing, but not better than an earlier export.
    if (!Filesystem::isFile(getOutputPath()))
        closeOutput();
    // Set only after `closeOutput`, which would not put the file in its place once the job has
    // failed. A cancel or an error from closing keeps its own result.
    if (getReturnCode() == NBCode::Success)
        setResult(NBCode::Failure, {NBExportProcessError::Type::None, nbcPath});
}

} // namespace Varnholt::Stratavox::Export
