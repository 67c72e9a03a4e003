#include <nbexport/export/ExportPanoImageTask.h>

#include <nbexport/codec/Jpeg.h>
#include <nbexport/codec/Png.h>
#include <nbexport/engine/scan/NBDataRepository.h>
#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/engine/scan/SphericalDataContainer.h>
#include <nbexport/engine/scan/VoxelTreeRunTime.h>
#include <nbexport/export/ExceptionLog.h>
#include <nbexport/foundation/NBAnalytics.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/AtomicMove.h>
#include <nbexport/foundation/files/CopyUnlessTaken.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/foundation/files/SafeFileName.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/project/NBProjectData.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <new>

namespace Varnholt::Stratavox::Export {
namespace {

constexpr std::size_t kBytesPerPixel = RgbImage::kBytesPerPixel;
constexpr float kFullProgress = 100;

using StopCheck = std::function<bool()>;

/// Moves `from` to `to` unless anything is there. Where the file system can neither refuse to replace in a move nor
/// give a file a second name, the image is copied to a new file that the system refuses to make over a taken name, and
/// its staged file goes: slower, but no image of another job that takes the same name meanwhile is replaced.
Filesystem::AtomicMove moveUnlessTaken(const std::wstring& from, const std::wstring& to)
{
    const Filesystem::AtomicMove moved = Filesystem::moveUnlessTaken(from, to);
    if (moved.done() && moved.fromStays) {
        // The image is in place; its staged name is a second name of our own, which the log names if it stays.
        Filesystem::removeOwn(from);
        return moved;
    }
    if (!moved.unsupported())
        return moved;
    if (const int error = Filesystem::copyUnlessTaken(from, to); error != 0)
        return {.outcome = Filesystem::AtomicMove::Outcome::Failed, .error = error};
    Filesystem::removeOwn(from);
    return {};
}

bool writePng(const std::wstring& path, const SphericalDataContainer& pixels, const StopCheck& stop, int& error)
{
    constexpr std::uint8_t kOpaque = 255;
    constexpr std::array<std::uint8_t, kBytesPerPixel> kBlack{};
    return writePngFile(
        path, static_cast<int>(pixels.model.rows()), static_cast<int>(pixels.model.columns()),
        [&](auto column, auto row, auto& red, auto& green, auto& blue, auto& alpha) {
            const std::span<const std::uint8_t> line = pixels.image.row(row);
            const std::size_t first = column * kBytesPerPixel;
            const std::uint8_t* const rgb = first < line.size() ? &line[first] : kBlack.data();
            red = rgb[0];
            green = rgb[1];
            blue = rgb[2];
            alpha = kOpaque;
        },
        stop, &error);
}

bool writeJpeg(const std::wstring& path, const SphericalDataContainer& pixels, const StopCheck& stop, int& error)
{
    const auto width = static_cast<std::uint32_t>(pixels.model.columns());
    const auto height = static_cast<std::uint32_t>(pixels.model.rows());
    std::vector<std::uint8_t> padded(width * kBytesPerPixel);
    const auto rowAt = [&](std::uint32_t row) -> const std::uint8_t* {
        const std::span<const std::uint8_t> line = pixels.image.row(row);
        if (line.size() == padded.size())
            return line.data();
        std::fill(std::ranges::copy(line, padded.begin()).out, padded.end(), 0);
        return padded.data();
    };
    return writeJpegFile(path, rowAt, height, width, stop, &error);
}

} // namespace

ExportPanoImageTask::ExportPanoImageTask(const std::vector<std::wstring>& scanIds, Project::NBProjectData* project,
                                         NBDataRepository* repository, const std::wstring& outputFolder,
                                         std::wstring imageFormat)
    : m_repository(repository), m_outputFolder(outputFolder), m_imageFormat(std::move(imageFormat))
{
    m_imageFormat = toUpperCopy(m_imageFormat);
    for (const std::wstring& id : scanIds) {
        const VoxelTreeRunTime* const scan = project->getPointCloudProject()->getScanById(id);
        const std::shared_ptr<NBShot> shot = findShot(id);
        // Only a grid that the system calls missing is none. One that cannot be examined stays, and its read fails
        // the job with the system's reason: leaving it out would pass for a scan that has no panorama.
        if (scan && shot && !Filesystem::presence(scan->getNbcFileName()).missing() && !shot->findNbc().missing())
            m_scanIds.push_back(id);
    }
}

NBCode ExportPanoImageTask::getReturnCode() const
{
    return m_everCancelled ? NBCode::Cancelled : ExportJob::getReturnCode();
}

void ExportPanoImageTask::cancel()
{
    m_everCancelled = true;
    ExportJob::cancel();
}

void ExportPanoImageTask::startLongRunningProcess()
{
    clearCancelled();
    int attempted = 0;
    for (const std::wstring& id : m_scanIds) {
        ++m_currentScan;
        if (isCancelled())
            break;
        try {
            exportImage(id);
        } catch (...) {
            logCaughtException();
            setResult(NBCode::Failure);
        }
        ++attempted;

        const bool goOn = getReturnCode() == NBCode::Success;
        const float done = goOn ? static_cast<float>(attempted) / static_cast<float>(m_scanIds.size()) : 1.0F;
        setProgress(static_cast<int>(done * kFullProgress));
        if (!goOn)
            break;
    }
    trackExport(attempted);
}

std::shared_ptr<NBShot> ExportPanoImageTask::findShot(const std::wstring& scanId) const
{
    const auto shot = m_repository->findShotByPcpGuid(scanId, NBDataRepository::kStructuredShots);
    return shot ? shot : m_repository->findShotByPcpGuid(scanId, NBDataRepository::kPlainShots);
}

void ExportPanoImageTask::exportImage(const std::wstring& scanId)
{
    const auto shot = std::dynamic_pointer_cast<NBLaserShot>(findShot(scanId));
    if (!shot)
        return;
    const auto pixels = shot->getDataContainer();
    if (!pixels)
        return fail(shot->getFilePath());
    if (pixels->image.isEmpty())
        return;
    m_largestImage = std::max(m_largestImage, pixels->model.columns() * pixels->model.rows());

    const bool isPng = m_imageFormat == L"PNG";
    const ImageNames names{Filesystem::combine(m_outputFolder, safeFileName(shot->getShotName().w_str(), L"Scan")),
                           isPng ? L".png" : L".jpg"};
    const std::optional<int> free = firstFreeNumber(names);
    if (!free)
        return;
    std::wstring path = names.at(*free);
    StagedFile file(path);
    int error = 0;
    const bool written = (isPng ? writePng : writeJpeg)(
        file.path(), *pixels, [this] { return isCancelled(); }, error);
    // A large image takes long to write, and a cancel must not wait for it, nor see it appear after all.
    if (written && putInPlaceUnlessCancelled([&] { return placeImage(file.path(), names, *free, path); })) {
        file.keep();
        return;
    }
    if (written)
        error = errno;
    if (isCancelled())
        return;
    logFileProblem(path, withSystemReason(
                             written ? "cannot put the finished file in its place" : "cannot write the image", error));
    fail(path);
}

std::wstring ExportPanoImageTask::ImageNames::at(int number) const
{
    return number == 0 ? base + extension : base + L" (" + std::to_wstring(number) + L")" + extension;
}

std::optional<int> ExportPanoImageTask::firstFreeNumber(const ImageNames& names)
{
    int number = 0;
    const auto [path, found] = Filesystem::firstUnusedName([&](int counter) {
        number = counter;
        return names.at(counter);
    });
    if (found.missing())
        return number;
    // What cannot be examined may be an earlier image, which must not be replaced.
    logFileProblem(path, "cannot be examined: " + found.cause());
    fail(path);
    return std::nullopt;
}

bool ExportPanoImageTask::placeImage(const std::wstring& staged, const ImageNames& names, int number,
                                     std::wstring& path)
{
    for (;; ++number) {
        path = names.at(number);
        const Filesystem::AtomicMove moved = moveUnlessTaken(staged, path);
        if (moved.done())
            return true;
        if (moved.error != EEXIST) {
            errno = moved.error;
            return false;
        }
    }
}

void ExportPanoImageTask::fail(const std::wstring& path)
{
    setResult(NBCode::Failure, {NBExportProcessError::Type::FileNotWritten, path});
}

void ExportPanoImageTask::trackExport(int attemptedScans) const
{
    try {
        NBAnalytics::getAnalyticsSingleton()->trackExportPanoImage({{"waypointName", "DA.NB.ExportPanoImages"},
                                                                    {"scanCount", std::to_string(attemptedScans)},
                                                                    {"imageMaxSize", std::to_string(m_largestImage)},
                                                                    {"imageFormat", m_imageFormat}});
    } catch (const std::bad_alloc&) {
        // The images are in place: a run that cannot be told for want of memory is only not told.
    }
}

} // namespace Varnholt::Stratavox::Export
