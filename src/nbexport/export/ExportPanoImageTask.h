#pragma once

#include <nbexport/export/ExportJob.h>

#include <memory>
#include <optional>
#include <vector>

namespace Varnholt::Stratavox {

class NBDataRepository;
class NBShot;

namespace Project {
class NBProjectData;
}

namespace Export {

/// Writes the panoramas of structured scans into a folder that exists, one pixel per grid cell. A file is named after
/// its shot, with " (1)", " (2)" and so on while that name is taken; it never replaces a file, even one that another
/// job puts there while the image is written.
///
/// The first failure ends the run and leaves no part of its image; the error record names that image, or the .nbc file
/// that did not load. A cancel while an image is written ends the run within a row, and leaves nothing of that image;
/// one that comes once the image is in place leaves it. One that comes before `start` still lets the first through.
class ExportPanoImageTask : public ExportJob
{
public:
    /// Keeps the ids of those scans of the project that are structured and have a shot whose .nbc file exists.
    /// The repository must outlive the job. `imageFormat` is "PNG" in any letter case; all else means JPEG.
    ExportPanoImageTask(const std::vector<std::wstring>& scanIds, Project::NBProjectData* project,
                        NBDataRepository* repository, const std::wstring& outputFolder, std::wstring imageFormat);

    int getTotalScans() const { return static_cast<int>(m_scanIds.size()); }
    /// Counts from 1; 0 before the run.
    int getCurrentlyProcessingScan() const { return m_currentScan; }

    /// `NBCode::Cancelled` from the moment of a cancel, whatever else happens.
    NBCode getReturnCode() const override;
    void cancel() override;

protected:
    void startLongRunningProcess() override;

private:
    std::shared_ptr<NBShot> findShot(const std::wstring& scanId) const;
    void exportImage(const std::wstring& scanId);
    /// The names that an image of one shot may take: the shot's name in the output folder, then with " (1)", " (2)" ...
    struct ImageNames
    {
        std::wstring base;
        std::wstring extension;

        std::wstring at(int number) const;
    };

    /// The number of the first name that a look finds free. None, and the job failed, when a name cannot be examined.
    std::optional<int> firstFreeNumber(const ImageNames& names);
    /// Moves the image at `staged` to the name `number`, or to the next one while a name is taken, even by a file that
    /// came after the look: it never replaces one. `path` is the last name tried; false with the reason in `errno`.
    static bool placeImage(const std::wstring& staged, const ImageNames& names, int number, std::wstring& path);
    void fail(const std::wstring& path);
    void trackExport(int attemptedScans) const;

    std::vector<std::wstring> m_scanIds;
    NBDataRepository* m_repository;
    std::wstring m_outputFolder;
    std::wstring m_imageFormat; ///< In upper case.

    std::atomic<bool> m_everCancelled{false};
    std::atomic<int> m_currentScan{0};
    std::uint64_t m_largestImage = 0; ///< In pixels.
};

} // namespace Export
} // namespace Varnholt::Stratavox
