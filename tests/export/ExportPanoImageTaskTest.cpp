/*
 * Runs the panorama export on small scans written to temporary folders and checks the images, file
 * names, result codes, log and analytics it leaves. The fixture registers a scan, its shot and its
 * grid file together, and a job is made from the ids gathered so far, so shots have to be added
 * before the job is created. Damaged files, a full disk and links that point to themselves provoke
 * the failures. The later tests hook the job's look at its cancelled flag, which lets them cancel
 * or occupy a file name at an exact moment of the run.
 */
#include <nbexport/export/ExportPanoImageTask.h>

#include <nbexport/engine/scan/NBDataRepository.h>
#include <nbexport/engine/scan/SphericalScanReader.h>
#include <nbexport/foundation/files/AtomicMoveTesting.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/NBProjectData.h>

#include <support/AnalyticsCapture.h>
#include <support/FullDisk.h>
#include <support/Images.h>
#include <support/LogCapture.h>
#include <support/TestGrid.h>
#include <support/TestScan.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using testing::ElementsAre;

class PanoramaExport : public testing::Test
{
protected:
    /// Returns the path of its .nbc file.
    std::wstring addShot(const std::wstring& name, const Sample::NbcContent& grid = testGrid(61, 33))
    {
        // Files are numbered by position ("0.nbs", "0.nbc", then "1.nbs"), so shots may share a
        // name or carry characters that no path could hold; the name reaches the shot alone.
        const std::wstring base = input / std::to_wstring(ids.size());
        ids.push_back(addScan(project, base + L".nbs", gridPoints(1, 1, 1)).getId());
        // The size is read after the id was added, so the last argument alternates: false for the
        // first shot, true for the second.
        repository.addShot(std::make_shared<NBLaserShot>(name, ids.back(), base + L".nbc"), ids.size() % 2 == 0);
        return writeGrid(base + L".nbc", grid);
    }

    ExportPanoImageTask job(const std::wstring& format) { return {ids, &project, &repository, output.path(), format}; }

    TempFolder input;
    TempFolder output;
    AnalyticsCapture analytics;
    Project::NBProjectData project;
    NBDataRepository repository;
    std::vector<std::wstring> ids;
};

TEST_F(PanoramaExport, HasTheOrientationOfTheScansOwnImageAndIsBlackBeyondIt)
{
    // The same tiles under a header of 63 x 35 cells, so that the image is smaller than the grid.
    const std::wstring path = addShot(L"a");
    const SphericalModel larger = testGrid(63, 35).model;
    // Swaps the model in place at byte 20. The replacement has the same length, so whatever
    // follows it in the file keeps its offset.
    writeFile(path, readFile(path).replace(20, sizeof larger, reinterpret_cast<const char*>(&larger), sizeof larger));
    job(L"pNg").start();
    job(L"").start();

    const Formats::SphericalScanReader reader(path);
    const Image png = readPng(output / L"a.png");
    const Image jpeg = readJpeg(output / L"a.jpg");
    ASSERT_THAT((std::array{png.width, png.height, jpeg.width, jpeg.height}), ElementsAre(63, 35, 63, 35));
    for (std::uint32_t row = 0; row < 35; ++row) {
        for (std::uint32_t column = 0; column < 63; ++column) {
            // The stored alpha is ignored: an exported PNG pixel has to be opaque.
            const NBVector4ub stored = reader.pixelColor(column, row);
            ASSERT_EQ(png.at(column, row), NBVector4ub(stored.x, stored.y, stored.z, 255)) << column << ',' << row;
        }
    }
    // JPEG is lossy, so both images are held to a tolerance of 8 here, while the PNG was compared
    // exactly above. The pixel (62, 34) lies outside the 61 x 33 cells that have tiles and
    // therefore has to be black.
    for (const Image* image : {&png, &jpeg}) {
        EXPECT_NEAR(image->at(50, 5).x, 183, 8);
        EXPECT_NEAR(image->at(50, 5).y, 50, 8);
        EXPECT_NEAR(image->at(62, 34).y, 0, 8);
    }
}

TEST_F(PanoramaExport, NamesFilesSafelyAndUniquelyAndReportsTheRun)
{
    Sample::NbcContent colorless = testGrid(100, 100);
    colorless.colorAt = nullptr;
    // Occupies the plain name before the run. The two shots called "Scan 1" then have to become
    // "Scan 1 (1)" and "Scan 1 (2)", and this file has to keep its content.
    output.write(L"Scan 1.png", "earlier");
    addShot(L"Scan 1");
    addShot(L"Scan 1", testGrid());
    // Two dots and a slash turn into three underscores and the second slash into another, which
    // gives "___up_" and keeps the image inside the output folder.
    addShot(L"../up/\u00FC");
    addShot(L"colorless", colorless);
    Filesystem::remove(addShot(L"missing"));
    ids.emplace_back(L"unknown");

    ExportPanoImageTask task = job(L"png");
    // Six ids go in, four scans are counted and three images come out. What is passed over neither
    // fails the run nor keeps the progress from reaching 100.
    EXPECT_EQ(task.getTotalScans(), 4);
    task.start();
    EXPECT_EQ(task.getReturnCode(), NBCode::Success);
    EXPECT_EQ(task.getProgress(), 100);
    EXPECT_EQ(task.getCurrentlyProcessingScan(), 4);
    EXPECT_THAT(output.entries(),
                ElementsAre(L"Scan 1 (1).png", L"Scan 1 (2).png", L"Scan 1.png", L"___up_\u00FC.png"));
    EXPECT_EQ(output.read(L"Scan 1.png"), "earlier");
    const std::map<std::string, std::string> expected{{"waypointName", "DA.NB.ExportPanoImages"},
                                                      {"scanCount", "4"},
                                                      {"imageMaxSize", "2013"},
                                                      {"imageFormat", "PNG"}};
    EXPECT_EQ(analytics.events().at(0).properties, expected);

    // Names are compared with their extension: "Scan 1.png" is taken by now, but "Scan 1.jpg" is
    // still free, so the first shot gets it without a number.
    job(L"JPG").start();
    EXPECT_NEAR(readJpeg(output / L"Scan 1.jpg").at(50, 5).x, 183, 8);
}

TEST_F(PanoramaExport, AScanOrImageThatDoesNotLoadEndsTheRun)
{
    const std::wstring path = addShot(L"a");
    addShot(L"b");
    const std::string good = readFile(path);
    // Two kinds of damage: a grid file cut off after 300 bytes, and a complete one whose first
    // embedded JPEG has lost its start marker. The first shows when the scan is opened or read,
    // the second when its image is decoded.
    for (const std::string& bad :
         {good.substr(0, 300), std::string(good).replace(good.find("\xFF\xD8\xFF"), 2, "no")}) {
        writeFile(path, bad);
        ExportPanoImageTask task = job(L"png");
        task.start();
        EXPECT_EQ(task.getReturnCode(), NBCode::Failure);
        EXPECT_EQ(task.getErrorDetails().getPath(), path);
        EXPECT_EQ(task.getProgress(), 100);
        EXPECT_EQ(analytics.events().back().properties.at("imageMaxSize"), "0");
        // The second shot is intact, so an empty folder shows that the run stopped at the first
        // failure instead of going on to the next scan.
        EXPECT_TRUE(output.entries().empty());
    }
}

TEST_F(PanoramaExport, AFailedWriteNamesTheImageAndItsCauseAndLeavesNothingOfIt)
{
    addShot(L"a");
    for (const auto& [format, name] : {std::pair{L"jpeg", L"a.jpg"}, {L"png", L"a.png"}}) {
        ExportPanoImageTask task = job(format);
        const LogCapture log;
        {
            // The inner block ends the shortage before the checks, so the limit of 100 applies to
            // the export alone.
            const FullDisk disk(100);
            task.start();
        }
        EXPECT_EQ(task.getReturnCode(), NBCode::Failure);
        EXPECT_EQ(task.getErrorDetails().getType(), NBExportProcessError::Type::FileNotWritten);
        EXPECT_EQ(task.getErrorDetails().getPath(), output / name);
        EXPECT_THAT(log.complaints(),
                    ElementsAre(wideToUtf8(output / name) + ": cannot write the image: " + std::strerror(EFBIG)));
        EXPECT_TRUE(output.entries().empty());
    }
}

TEST_F(PanoramaExport, OnlyWhatTheSystemCallsMissingIsPassedOver)
{
    // A link to itself cannot be examined (ELOOP): it may hide a grid, or an earlier image.
    const auto makeLoop = [](const std::wstring& path) {
        // The path must be free first, as a symbolic link cannot be created over an existing file.
        // For an image that does not exist yet, removing it does nothing.
        std::filesystem::remove(Filesystem::toNative(path));
        // The target is the link's own file name, which resolves relative to the link's folder and
        // so leads back to the link.
        std::filesystem::create_symlink(Filesystem::toNative(Filesystem::filename(path)), Filesystem::toNative(path));
    };
    const std::string loop = std::strerror(ELOOP);
    const std::wstring grid = addShot(L"a");
    addShot(L"b");
    struct Case
    {
        std::wstring unexamined;
        std::string logged;
    };
    const Case cases[] = {{grid, wideToUtf8(grid) + ": cannot be opened: " + loop},
                          {output / L"a.png", wideToUtf8(output / L"a.png") + ": cannot be examined: " + loop}};
    for (const auto& [unexamined, logged] : cases) {
        // The first case replaces the grid with a link, so its bytes are saved here and written
        // back at the end of the round; the second case needs a readable grid.
        const std::string kept = readFile(grid);
        makeLoop(unexamined);
        ExportPanoImageTask task = job(L"png");
        const LogCapture log;
        task.start();
        EXPECT_EQ(task.getReturnCode(), NBCode::Failure) << logged;
        EXPECT_EQ(task.getErrorDetails().getPath(), unexamined);
        EXPECT_THAT(log.complaints(), ElementsAre(logged));
        EXPECT_TRUE(std::filesystem::is_symlink(Filesystem::toNative(unexamined)));
        // With the grid unreadable nothing is written. With the image name unexaminable, the link
        // itself is the one entry: the job neither replaces it nor moves on to "a (1).png" or to
        // the second shot.
        EXPECT_EQ(output.entries(),
                  unexamined == grid ? std::vector<std::wstring>() : std::vector<std::wstring>{L"a.png"});
        std::filesystem::remove(Filesystem::toNative(unexamined));
        if (unexamined == grid)
            writeFile(grid, kept);
    }
}

TEST_F(PanoramaExport, ACancelAlwaysEndsAsCancelled)
{
    const std::wstring first = addShot(L"a");
    addShot(L"b");
    // The second round damages the first scan as well, so a cancelled job must report the cancel
    // even when its scan could not have been loaded.
    for (const bool firstFails : {false, true}) {
        if (firstFails)
            writeFile(first, "damaged");
        ExportPanoImageTask task = job(L"png");
        task.cancel();
        task.start();
        EXPECT_EQ(task.getReturnCode(), NBCode::Cancelled);
        EXPECT_THAT(output.entries(), ElementsAre(L"a.png"));
    }
}

/// Calls `onLook` at every look at its cancelled flag, after the look.
struct WatchedPanoramaExport : ExportPanoImageTask
{
    using ExportPanoImageTask::ExportPanoImageTask;
    bool isCancelled() const override
    {
        // The flag is read before the hook runs. A cancel made inside the hook is therefore unseen
        // by this look and shows at the next one, which is what lets a test cancel right after the
        // last look.
        const bool cancelled = ExportPanoImageTask::isCancelled();
        onLook();
        return cancelled;
    }
    // Has to be set before start(), because calling an empty std::function throws.
    std::function<void()> onLook;
};

TEST_F(PanoramaExport, ACancelWhileAnImageIsWrittenOrBeforeItIsInPlaceLeavesNothingOfIt)
{
    addShot(L"a");
    addShot(L"b");
    for (const wchar_t* format : {L"png", L"jpeg"}) {
        int looksAtOneImage = 0;
        // A trial run with the first scan alone counts the looks that one image takes; the
        // cancelling runs below derive their moments from that count.
        WatchedPanoramaExport uncancelled({ids.front()}, &project, &repository, output.path(), format);
        uncancelled.onLook = [&] { ++looksAtOneImage; };
        uncancelled.start();
        ASSERT_EQ(uncancelled.getReturnCode(), NBCode::Success);
        ASSERT_GT(looksAtOneImage, 10) << "the writer looks before each row";
        // Without an empty folder the trial's image would still be there and the check for
        // leftovers below could not pass.
        Filesystem::removeAll(output.path());
        Filesystem::createDirectory(output.path());

        // Halfway through the rows, and just after the last look, before the image is put in place.
        for (const int cancelAt : {looksAtOneImage / 2, looksAtOneImage}) {
            WatchedPanoramaExport job(ids, &project, &repository, output.path(), format);
            int looks = 0;
            job.onLook = [&] {
                if (++looks == cancelAt)
                    job.cancel();
            };
            job.start();
            EXPECT_EQ(job.getReturnCode(), NBCode::Cancelled) << cancelAt;
            // A cancel is an outcome of its own and leaves no error record.
            EXPECT_EQ(job.getErrorDetails().getType(), NBExportProcessError::Type::None);
            EXPECT_LE(looks, cancelAt + 2) << "the writer stops at its next look";
            EXPECT_TRUE(output.entries().empty()) << cancelAt;
        }
    }
}

TEST_F(PanoramaExport, ANameTakenWhileTheImageIsWrittenIsPassedOverAndNothingIsReplaced)
{
    // Another job takes the free names once this one has looked at them, on a file system that can refuse to replace
    // in a move, on one that can only give a file a second name, and on one that can do neither.
    addShot(L"a");
    struct FileSystem
    {
        const char* kind;
        bool movesRefused;
        int linksRefused;
    };
    for (const FileSystem& system : {FileSystem{"with a move that refuses to replace", false, 0},
                                     FileSystem{"without a move that refuses to replace", true, 0},
                                     FileSystem{"without either, nor a second name", true, EPERM}}) {
        SCOPED_TRACE(system.kind);
        // These switches outlive the job, so both are put back right after the run, before a check
        // can fail.
        Filesystem::Testing::refuseAtomicMoves(system.movesRefused);
        Filesystem::Testing::refuseLinks(system.linksRefused);
        output.write(L"a.png", "earlier");
        WatchedPanoramaExport task(ids, &project, &repository, output.path(), L"png");
        int looks = 0;
        // The first look comes before the names are looked at, the second from the image's writer.
        task.onLook = [&] {
            // By now the job has seen "a.png" taken and "a (1).png" free. Taking the next two
            // names forces it to find out while placing the image and to try again until "a
            // (3).png".
            if (++looks == 2) {
                output.write(L"a (1).png", "another job's");
                output.write(L"a (2).png", "another job's");
            }
        };
        task.start();
        Filesystem::Testing::refuseAtomicMoves(false);
        Filesystem::Testing::refuseLinks(0);
        EXPECT_EQ(task.getReturnCode(), NBCode::Success);
        EXPECT_THAT(output.entries(), ElementsAre(L"a (1).png", L"a (2).png", L"a (3).png", L"a.png"));
        EXPECT_EQ(output.read(L"a.png"), "earlier");
        EXPECT_EQ(output.read(L"a (1).png"), "another job's");
        EXPECT_EQ(output.read(L"a (2).png"), "another job's");
        // The grid is 61 cells wide, so this file is the job's own finished image and not one of
        // the texts written above.
        EXPECT_EQ(readPng(output / L"a (3).png").width, 61U);
        Filesystem::removeAll(output.path());
        Filesystem::createDirectory(output.path());
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Export
