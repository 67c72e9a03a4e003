#include <nbexport/export/unifier/UnifierTask.h>

#include <nbexport/engine/assembly/ProjectAssembly.h>
#include <nbexport/export/ExceptionLog.h>
#include <nbexport/export/InputGuard.h>
#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/export/unifier/BuildOctreeTask.h>
#include <nbexport/export/unifier/CalcBoundsTask.h>
#include <nbexport/export/unifier/ChunkPool.h>
#include <nbexport/export/unifier/CleanupTask.h>
#include <nbexport/export/unifier/SortOctreeTask.h>
#include <nbexport/export/unifier/StageList.h>
#include <nbexport/export/unifier/UnifierCheckpoint.h>
#include <nbexport/export/unifier/WriteNbsTask.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/HeldFolder.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/NativeRemoval.h>
#include <nbexport/foundation/files/RecordedPath.h>
#include <nbexport/foundation/files/SetAsideFile.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/project/container/ProjectPaths.h>

#include <array>
#include <cerrno>
#include <optional>
#include <set>
#include <string_view>

namespace Varnholt::Stratavox::Export {

namespace {

using Attribute = NBScanMetaData::Attribute;

/// The files of the octree's leaves and of the sort, which a job that died may have left in its folder.
bool isUnifierFile(std::wstring_view name)
{
    return name.ends_with(L".nodepts") || name.ends_with(L".temp");
}

/// Stands in for 1 / progress until the first stage has reported any.
constexpr double kTotalTimePerSecondWithoutProgress = 157.38291;

template <class Point>
void describePoints(const NBScanMetaData& metaData, NBSExporter<Point>& exporter)
{
    exporter.setHasRGB(metaData.has(Attribute::Color));
    exporter.setHasIntensity(metaData.has(Attribute::Intensity));
    exporter.setHasNormals(metaData.has(Attribute::Normals));
    exporter.setIsTerrestrialScan(!metaData.has(Attribute::Classification));
    exporter.setHasClassification(metaData.has(Attribute::Classification));
    exporter.setHasTimestamps(metaData.has(Attribute::Timestamps));
    exporter.setCoordinateSystem(metaData.coordinateSystem);
}

} // namespace

class UnifierTask::Impl
{
public:
    Impl(NBUnifiedDataSource& source, const std::wstring& path, const UnifierSettings& settings)
        : m_source(source),
          m_settings(settings),
          m_outputPath(path),
          m_tempFolder(Filesystem::combine(Filesystem::parentPath(path), L"temp")),
          m_scanPath(path)
    {
        if (getFormatForFile(path) == ExportFileFormat::Nbp) {
            const std::wstring name = Filesystem::basename(path);
            m_supportFolder = Project::supportFolderOf(path);
            m_scanPath = Filesystem::combine(m_supportFolder, name + L".nbs");
        }
    }

    void run()
    {
        timer.start();
        stages.clearCancel();
        try {
            code = recordsItsPaths() && sparesInputs() && prepareFolders() ? exportCatchingFailures() : NBCode::Failure;
            // What was logged so far names the project's scan, and the user asked for the project.
            if (code == NBCode::ScanWriteFailed && isProject())
                logFileProblem(m_outputPath, "the export could not be written");
        } catch (...) {
            // A folder was being prepared, or the failure was being told: the outputs are not in place.
            if (code == NBCode::Success)
                code = NBCode::Failure;
            logCaughtException();
        }
        // The stages have removed their files from it.
        m_ownTemp.reset();
        removeCreatedFolders();
        ChunkPool::releaseFree();
    }

    NBTimer timer;
    StageList stages;
    std::atomic<NBCode> code = NBCode::Success;
    NBExportProcessError error;

private:
    bool isProject() const { return !m_supportFolder.empty(); }

    /// Null unless the points come from an open project.
    const NBEngineState* sourceState() const
    {
        const auto* source = dynamic_cast<const NBEngineStateDataSource*>(&m_source);
        return source != nullptr ? source->getEngineState() : nullptr;
    }

    /// A project file records the path of its scan as text, which a name that is no UTF-8 cannot become.
    bool recordsItsPaths()
    {
        if (!isProject())
            return true;
        const std::string why = Filesystem::whyNotRecordable(Filesystem::canonical(m_scanPath), "the project file");
        if (why.empty())
            return true;
        logFileProblem(m_outputPath, why);
        error = {NBExportProcessError::Type::FileNotWritten, m_outputPath};
        return false;
    }

    bool sparesInputs()
    {
        const NBEngineState* state = sourceState();
        if (state == nullptr || (mayWriteTo(m_outputPath, *state) && mayWriteTo(m_scanPath, *state)))
            return true;
        error = {NBExportProcessError::Type::FileNotWritten, m_outputPath};
        return false;
    }

    bool prepareFolders()
    {
        const std::wstring outputFolder = Filesystem::parentPath(m_tempFolder);
        // What is there already is named below, as the place of "temp" that cannot be made.
        if (!outputFolder.empty() && !Filesystem::exists(outputFolder) && !prepareFolder(outputFolder))
            return false;
        // Other jobs may work in the same "temp" at the same time: this job's files go into a folder of its own.
        m_ownTemp.emplace(m_tempFolder, L"unifier-", isUnifierFile);
        if (m_ownTemp->error() != 0)
            return cannotCreate(m_tempFolder, m_ownTemp->error());
        return !isProject() || prepareFolder(m_supportFolder);
    }

    bool prepareFolder(const std::wstring& folder)
    {
        // Noted before they are made, in the form that their removal needs without memory.
        for (std::wstring missing = folder; !missing.empty() && !Filesystem::exists(missing);
             missing = Filesystem::parentPath(missing))
            m_createdFolders.insert(Filesystem::toNative(missing).string());
        return Filesystem::createDirectory(folder, true) || cannotCreate(folder, errno);
    }

    bool cannotCreate(const std::wstring& folder, int reason)
    {
        logFileProblem(folder, withSystemReason("the folder cannot be created", reason));
        error = {NBExportProcessError::Type::FolderNotCreated, folder};
        return false;
    }

    /// Our temporary files have gone with their owners. A folder that still holds something stays: that is the output,
    /// or it belongs to another job. Needs no memory, so that it runs after any failure and fails no finished job.
    void removeCreatedFolders() const noexcept
    {
        for (const std::string& folder : m_createdFolders)
            Filesystem::removeOwnFolderNative(folder.c_str());
    }

    NBCode exportCatchingFailures()
    {
        NBCode result = NBCode::Failure;
        try {
            result = exportPoints();
        } catch (const RecordFileError& failure) {
            // The temporary file is gone with the job; it was there for the scan.
            logFileProblem(m_scanPath, failure.problem());
            result = NBCode::ScanWriteFailed;
        } catch (...) {
            logCaughtException();
        }
        if (result != NBCode::Success)
            stages.cancel();
        return result;
    }

    NBCode exportPoints()
    {
        // Staged, so that a cancel which comes after the scan is written still leaves an earlier one in place.
        StagedFile scan(m_scanPath);
        const NBCode result = m_source.getMetaData().has(Attribute::Timestamps)
                                  ? unify<ExtendedOctreeImportPoint>(scan.path())
                                  : unify<BasicOctreeImportPoint>(scan.path());
        if (result != NBCode::Success)
            return result;
        passCheckpoint(UnifierCheckpoint::ScanWritten);
        if (!isProject())
            return putInPlace(scan, m_scanPath) ? NBCode::Success : failedOrCancelled(NBCode::ScanWriteFailed);
        return commitWithProject(scan);
    }

    template <class Point>
    NBCode unify(const std::wstring& scanPath)
    {
        NBSExporter<Point> exporter(scanPath, m_scanPath);
        describePoints(m_source.getMetaData(), exporter);
        CloudExtent extent;
        std::unique_ptr<OctreeNode<Point>> root;
        SegmentTable segments;

        CalcBoundsTask bounds(m_source, extent);
        BuildOctreeTask<Point> build(m_source, extent, root, m_settings.getMinVoxelSize(), m_ownTemp->path(), segments);
        SortOctreeTask<Point> sort(root, exporter, extent.origin, ThinningMode::NearestToCenter, segments);
        WriteNbsTask<Point> write(exporter);
        CleanupTask<Point> cleanup(root);
        const std::array<StageList::Stage, 5> list{
            {{1.0, &bounds}, {19.0, &build}, {20.0, &sort}, {59.99, &write}, {0.01, &cleanup}}};
        return stages.run(list);
    }

    /// The last step that a cancel can stop. False, with a log line, when the file could not be moved.
    bool putInPlace(StagedFile& file, const std::wstring& target)
    {
        if (stages.finishUnlessCancelled([&] { return file.commit(); }))
            return true;
        const int error = errno;
        if (!stages.isCancelled())
            logFileProblem(target, withSystemReason("the file could not be put in place", error));
        return false;
    }

    NBCode failedOrCancelled(NBCode failure) const { return stages.isCancelled() ? NBCode::Cancelled : failure; }

    /// A project is assembled around a scan that is in its place, so an earlier scan waits aside until the project is
    /// in its place too.
    NBCode commitWithProject(StagedFile& scan)
    {
        if (stages.isCancelled())
            return NBCode::Cancelled;
        SetAsideFile earlierScan(m_scanPath);
        if (!scan.commit()) {
            const int error = errno;
            logFileProblem(m_scanPath, withSystemReason("the scan could not be put in place", error));
            return NBCode::ScanWriteFailed;
        }

        // Its scans are found relative to its folder, which is the same beside its place.
        StagedFile project(m_outputPath);
        if (Import::assembleProjectFileWithAssets({m_scanPath}, project.path(), sourceState(), m_outputPath) !=
            NBCode::Success) {
            logFileProblem(m_outputPath, "the project could not be assembled");
            return projectNotWritten();
        }
        passCheckpoint(UnifierCheckpoint::ProjectWritten);
        if (!putInPlace(project, m_outputPath))
            return stages.isCancelled() ? NBCode::Cancelled : projectNotWritten();
        earlierScan.discard();
        return NBCode::Success;
    }

    NBCode projectNotWritten()
    {
        error = {NBExportProcessError::Type::FileNotWritten, m_outputPath};
        return NBCode::Failure;
    }

    NBUnifiedDataSource& m_source;
    UnifierSettings m_settings;
    std::wstring m_outputPath;
    std::wstring m_tempFolder; ///< Shared with other jobs.
    std::optional<HeldFolder> m_ownTemp;
    std::wstring m_scanPath;
    std::wstring m_supportFolder;                           ///< Empty unless the output is a project.
    std::set<std::string, std::greater<>> m_createdFolders; ///< A folder comes before its parent.
};

UnifierTask::UnifierTask(NBUnifiedDataSource& source, const std::wstring& path, const UnifierSettings& settings)
    : m_impl(std::make_unique<Impl>(source, path, settings))
{}

UnifierTask::~UnifierTask() = default;

bool UnifierTask::isUnifiableFormat(ExportFileFormat format)
{
    return format == ExportFileFormat::Nbs || format == ExportFileFormat::Nbp;
}

bool UnifierTask::isUnifiableFormat(const std::wstring& path)
{
    return isUnifiableFormat(getFormatForFile(path));
}

void UnifierTask::startLongRunningProcess()
{
    m_impl->run();
}

NBCode UnifierTask::getReturnCode() const
{
    return m_impl->code;
}

NBExportProcessError UnifierTask::getErrorDetails() const
{
    return m_impl->error;
}

void UnifierTask::cancel()
{
    m_impl->stages.cancel();
}

bool UnifierTask::isCancelled() const
{
    return m_impl->stages.isCancelled();
}

int UnifierTask::getTotalProgress() const
{
    return static_cast<int>(m_impl->stages.getProgress() * 100.0);
}

std::uint64_t UnifierTask::getRemainingTime() const
{
    const double progress = m_impl->stages.getProgress();
    const double elapsed = runTime();
    const double total = progress > 0.0 ? elapsed / progress : elapsed * kTotalTimePerSecondWithoutProgress;
    return static_cast<std::uint64_t>(std::max(total - elapsed, 0.0));
}

std::wstring UnifierTask::getProgressString() const
{
    return m_impl->stages.getStatusText();
}

std::wstring UnifierTask::getDialogTitle() const
{
    return L"Unifying NBC files";
}

double UnifierTask::runTime() const
{
    return m_impl->timer.getElapsedTimeInSec();
}

} // namespace Varnholt::Stratavox::Export
