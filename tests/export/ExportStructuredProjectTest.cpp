/*
 * Exports the same scans twice, by a cartesian and a spherical job, and reads the E57 files back
 * to compare them with the grids and points that went in. Typically a test adds scans to the
 * engine state, has prepare() build the repository and both jobs from it, and calls run(), which
 * starts the jobs on two threads and checks how they ended. Changes to the repository belong
 * between prepare() and run(), since prepare() assigns it anew. Later tests damage or remove
 * input, limit the disk or cancel, and check what output remains; the last one drives the writer
 * directly.
 */
#include <nbexport/export/ExportStructuredProject.h>

#include <nbexport/engine/scan/PointCloudProject.h>
#include <nbexport/export/E57Exporter.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Utf8.h>

#include <sample/Repository.h>
#include <support/E57File.h>
#include <support/FullDisk.h>
#include <support/LogCapture.h>
#include <support/TempFolder.h>
#include <support/TestGrid.h>
#include <support/TestScan.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <thread>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using std::numbers::pi;
using testing::ElementsAre;

class StructuredExport : public testing::Test
{
protected:
    // Writes the grid under the scan's own name, so that a.nbc lies beside a.nbs before the scan
    // is added. Through the returned reference a test can hide, move or scale the scan afterwards.
    VoxelTreeRunTime& addStructuredScan(const std::wstring& name, const Sample::NbcContent& grid = testGrid(),
                                        const std::vector<NBVector3d>& positions = {{1, 0, 0}})
    {
        writeGrid(folder / (name + L".nbc"), grid);
        return addScan(state, folder / (name + L".nbs"), pointsAt(positions));
    }

    /// Makes a cartesian and a spherical job.
    void prepare(const NBTransform& transform = {})
    {
        // The jobs get pointers to the fixture's state and repository, so a change made to the
        // repository after this call, such as a new root transform, still reaches them.
        repository = Sample::repositoryOf(state);
        jobs.emplace_back(&state, &repository, cartesian, transform, true);
        jobs.emplace_back(&state, &repository, spherical, transform, false);
    }

    /// Side by side, so that the jobs wait out their pause together.
    void run(NBCode expected = NBCode::Success)
    {
        // Prepares only if the test has not done so: a second call would append two more jobs,
        // which are checked below but never started.
        if (jobs.empty())
            prepare();
        std::thread other([&] { jobs[0].start(); });
        jobs[1].start();
        other.join();
        for (const ExportStructuredProject& job : jobs) {
            EXPECT_EQ(job.getReturnCode(), expected) << log.text();
            // A job is expected to report 200 however it ends, be it by success, failure or a
            // cancel.
            EXPECT_EQ(job.getProgress(), 200);
        }
    }

    TempFolder folder;
    LogCapture log;
    NBEngineState state;
    NBDataRepository repository;
    // A deque builds the jobs in place and does not move them as it grows, so they need be neither
    // copyable nor movable.
    std::deque<ExportStructuredProject> jobs;
    std::wstring cartesian = folder / L"cartesian.e57";
    // The tests read this file as E57 although its extension says otherwise: the name does not
    // decide the format.
    std::wstring spherical = folder / L"spherical.other";
};

TEST_F(StructuredExport, ASphericalGridHoldsEveryCellColumnByColumn)
{
    Sample::NbcContent grid = testGrid();
    // Of each start, end and step the larger bound is left out. Azimuth rises from -1 by 0.25, so
    // column 6 lies at 0.5, short of the end at 0.75. Elevation falls from 1 by 0.125, so row 0
    // lies at 0.875 and row 11 at -0.5.
    grid.model = {{-1, 0.75, 0.25}, {1, -0.5, -0.125}};
    addStructuredScan(L"first", testGrid(3, 2));
    addStructuredScan(L"second", grid);
    run();
    // The first grid has 3 * 2 = 6 cells and the second 7 * 12 = 84, which makes 90 for the whole
    // job.
    EXPECT_EQ(jobs[1].getProgressString(), L"Exported 90 points, to abort press [Cancel]");
    EXPECT_EQ(jobs[1].getDialogTitle(), L"Exporting Structured Project");

    const Formats::SphericalScanReader image(folder / L"second.nbc");
    E57File::Records points;
    E57File::Records groups;
    for (int column = 0; column < 7; ++column) {
        groups["idElementValue"].push_back(column);
        // Every column is a group of 12 records, so column 2 begins at record 24.
        groups["startPointIndex"].push_back(12 * column);
        groups["pointCount"].push_back(12);
        for (int row = 0; row < 12; ++row) {
            const Sample::NbcCell cell = grid.cellAt(column, row);
            // Stored ranges count in steps of 0.0001 and angle offsets in steps of 0.00001: a
            // range of 30,000 becomes 3.0.
            points["sphericalRange"].push_back(cell.range * 0.0001);
            points["sphericalAzimuth"].push_back(-1 + column * 0.25 + cell.azimuthOffset * 0.00001);
            points["sphericalElevation"].push_back(0.875 - row * 0.125 + cell.elevationOffset * 0.00001);
            points["intensity"].push_back(cell.intensity);
            points["colorRed"].push_back(image.pixelColor(column, row).x);
            points["colorGreen"].push_back(image.pixelColor(column, row).y);
            points["colorBlue"].push_back(image.pixelColor(column, row).z);
            // Row indices in the spherical file rise with the elevation, so the top row 0 becomes
            // 11 and the bottom row 11 becomes 0.
            points["rowIndex"].push_back(11 - row);
            points["columnIndex"].push_back(column);
        }
    }
    const E57File file(spherical);
    EXPECT_EQ(file.records("data3D/*[2]/points"), points);
    EXPECT_EQ(file.records("data3D/*[2]/pointGroupingSchemes/groupingByLine/groups"), groups);
    EXPECT_EQ(file.number("data3D/*[2]/sphericalBounds/elevationMinimum"), -0.5);
    EXPECT_EQ(file.number("data3D/*[2]/sphericalBounds/azimuthEnd"), 0.75);
    EXPECT_EQ(file.number("data3D/*[2]/intensityLimits/intensityMaximum"), 65'535);
    EXPECT_EQ(file.count("images2D/*"), 0U);
}

TEST_F(StructuredExport, ACartesianGridGivesEachPointItsCellAndIsFollowedByItsPanorama)
{
    addStructuredScan(L"a", testGrid(400, 200), {{1, 0, 0}, {0, 0, 2}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 0}, {1, -2, 1}});
    prepare(NBTransform(NBRotationMatrix::fromEulerDegrees({0, 0, 90}), {100, 0, 0}));
    // The root transform applies before that of the job: the point {1, 0, 0} moves to {11, 0, 0},
    // turns to {0, 11, 0} and ends at {100, 11, 0}. The scanner's origin takes the same way to
    // {100, 10, 0}, where the panorama is expected.
    repository.setRootTransform(NBTransform::fromTranslation({10, 0, 0}));
    run();

    const E57File file(cartesian);
    E57File::Records points = file.records("data3D/*/points");
    // A cell spans pi / 200 both ways, with direction zero at column 200 and row 100. For {1, -2,
    // 1} the azimuth of about -1.107 is 70.5 cells back, which gives column 129, and the elevation
    // of about 0.421 is 26.8 cells up, which gives row 73. Azimuth pi and straight down would fall
    // on 400 and 200 and are held at 399 and 199. The point at the origin has no direction and
    // counts as zero.
    EXPECT_THAT(points["columnIndex"], ElementsAre(200, 200, 399, 200, 200, 129));
    EXPECT_THAT(points["rowIndex"], ElementsAre(100, 0, 100, 199, 100, 73));
    EXPECT_EQ(points["nor:normalZ"].size(), 6U);
    EXPECT_TRUE(file.posedPoints().front().position.equals({100, 11, 0}, 1e-6));
    EXPECT_EQ(file.count("data3D/*/pointGroupingSchemes"), 0U);

    EXPECT_EQ(file.text("images2D/*/associatedData3DGuid"), file.text("data3D/*/guid"));
    EXPECT_NEAR(file.number("images2D/*/pose/translation/y"), 10, 1e-9);
    EXPECT_EQ(file.number("images2D/*/sphericalRepresentation/imageWidth"), 400);
    EXPECT_DOUBLE_EQ(file.number("images2D/*/sphericalRepresentation/pixelHeight"), pi / 200);
    const std::string jpeg = file.blob("images2D/*/sphericalRepresentation/jpegImage");
    EXPECT_TRUE(jpeg.starts_with("\xFF\xD8") && jpeg.ends_with("\xFF\xD9"));
    // The picture must occur byte for byte in the grid file, which shows that it is copied and not
    // encoded again.
    EXPECT_NE(folder.read(L"a.nbc").find(jpeg), std::string::npos);
}

TEST_F(StructuredExport, BothGridsCarryTheScaleThatAPoseCannotHold)
{
    Sample::NbcContent grid = testGrid();
    // This leaves a single cell at azimuth 0.5 and elevation 0.25. With its range of 3.0 it
    // coincides with the scan's only point, so both files can be held to one expected position.
    grid.model = {{0.5, 0.75, 0.25}, {0.25, 0.5, 0.25}};
    grid.cellAt = [](auto, auto) { return Sample::NbcCell{.range = 30'000}; };
    const NBVector3d point =
        NBVector3d(std::cos(0.25) * std::cos(0.5), std::cos(0.25) * std::sin(0.5), std::sin(0.25)) * 3.0;
    VoxelTreeRunTime& scan = addStructuredScan(L"a", grid, {point});
    // An E57 pose holds only a rotation and a translation, so this uneven, mirroring scale and the
    // doubling below have to go into the coordinates themselves.
    scan.setScale({2, -3, 0.5});
    scan.setRotation({10, 20, 30});
    scan.setPosition({5, 6, 7});
    const NBTransform doubling(NBRotationMatrix::fromColumns({2, 0, 0}, {0, 2, 0}, {0, 0, 2}), {100, 0, 0});
    prepare(doubling);
    run();

    for (const std::wstring& path : {cartesian, spherical}) {
        const auto points = E57File(path).posedPoints();
        ASSERT_EQ(points.size(), 1U);
        EXPECT_TRUE(points[0].position.equals(doubling * (scan.getTransform() * point), 1e-4));
    }
}

TEST_F(StructuredExport, TheGridOfAReprojectedScanStaysInTheScannersFrame)
{
    const NBVector3d site(700'000, 5'400'000, 250);
    writeGrid(folder / L"a.nbc", testGrid());
    addScan(state, folder / L"a.nbs", pointsAt({{1, 2, 3}}),
            {.lidar = true, .coordinateSystem = L"EPSG:25832", .pose = {.translation = site, .rotation = {}}});
    ASSERT_TRUE(state.getPointCloudProject()->setTargetCoordinateSystem(L"EPSG:25833"));
    run();
    // The expected position is the plain sum {700001, 5400002, 253} in the scan's own system: the
    // project's target system must not alter it.
    EXPECT_TRUE(E57File(cartesian).posedPoints().at(0).position.equals(site + NBVector3d(1, 2, 3), 1e-4));
}

TEST_F(StructuredExport, PlainShotsComeFirstAndShotsWithNothingToShowAreSkipped)
{
    Sample::NbcContent colorless = testGrid();
    colorless.colorAt = nullptr;
    addStructuredScan(L"hidden").setVisible(false);
    addStructuredScan(L"missing");
    VoxelTreeRunTime& shown = addStructuredScan(L"shown", colorless);
    // Added last and without a grid file, yet expected as the first scan in both outputs.
    addScan(state, folder / L"plain.nbs", gridPoints(2, 2, 2), {.rgb = false});
    prepare();
    repository.findShotByPcpGuid(shown.getId(), false)->setHasIntensity(false);
    repository.addShot(std::make_shared<NBShot>("stray", "no such scan"), true);
    // Removed only now, after the scan was added and the repository built, so that it counts as a
    // grid gone missing and not as a plain scan. It is skipped with a complaint, and the jobs
    // still succeed.
    Filesystem::remove(folder / L"missing.nbc");
    run();

    EXPECT_THAT(log.complaints(), testing::Contains(testing::HasSubstr("missing.nbc: the NBC file is missing")));
    for (const std::wstring& path : {cartesian, spherical}) {
        const E57File file(path);
        ASSERT_EQ(file.count("data3D/*"), 2U);
        EXPECT_EQ(file.text("data3D/*[1]/name"), "plain");
        EXPECT_EQ(file.records("data3D/*[1]/points").at("cartesianX").size(), 8U);
        EXPECT_EQ(file.count("data3D/*[1]/points/prototype/*[self::colorRed or self::rowIndex]"), 0U);
        EXPECT_EQ(file.text("data3D/*[2]/name"), "shown");
        EXPECT_EQ(file.count("data3D/*[2]/points/prototype/intensity"), 0U);
        EXPECT_EQ(file.count("images2D/*"), 0U);
    }
}

TEST_F(StructuredExport, AnNbcFileThatDoesNotLoadFailsAndKeepsTheScansBeforeIt)
{
    for (const wchar_t* name : {L"good", L"bad", L"late"})
        addStructuredScan(name);
    // The cut leaves too little for a valid grid. The scan before it stays in the output and the
    // one after it is not written, hence one scan in each file.
    folder.write(L"bad.nbc", folder.read(L"bad.nbc").substr(0, 300));
    run(NBCode::Failure);
    EXPECT_EQ(jobs[0].getErrorDetails().getPath(), folder / L"bad.nbc");
    EXPECT_TRUE(log.contains("Invalid structured scan with width: 0 and height: 0"));
    EXPECT_EQ(E57File(cartesian).count("data3D/*"), 1U);
    EXPECT_EQ(E57File(spherical).count("data3D/*"), 1U);
}

TEST_F(StructuredExport, AnNbcFileThatCannotBeExaminedFailsAsOneThatDoesNotLoad)
{
    for (const wchar_t* name : {L"good", L"unexamined", L"late"})
        addStructuredScan(name);
    prepare();
    // A link to itself cannot be examined (ELOOP): it may well hide the grid, so its shot is no shot without one.
    const std::wstring grid = folder / L"unexamined.nbc";
    Filesystem::remove(grid);
    // The target is relative and so resolves beside the link, which makes the link lead to itself.
    std::filesystem::create_symlink("unexamined.nbc", Filesystem::toNative(grid));
    run(NBCode::Failure);
    EXPECT_EQ(jobs[0].getErrorDetails().getPath(), grid);
    EXPECT_TRUE(log.contains(wideToUtf8(grid) + ": the NBC file cannot be examined: " + std::strerror(ELOOP)))
        << log.text();
    EXPECT_EQ(E57File(cartesian).count("data3D/*"), 1U);
    EXPECT_EQ(E57File(spherical).count("data3D/*"), 1U);
}

TEST_F(StructuredExport, AFailedWriteLeavesNoFile)
{
    addStructuredScan(L"a", testGrid(400, 200));
    const auto before = folder.entries();
    {
        // The limit ends with the braces, so the folder is compared after it is lifted.
        const FullDisk disk(2000);
        run(NBCode::Failure);
    }
    for (const ExportStructuredProject& job : jobs)
        EXPECT_EQ(job.getErrorDetails().getType(), NBExportProcessError::Type::FileNotWritten);
    EXPECT_EQ(folder.entries(), before);
}

TEST_F(StructuredExport, ACancelInsideAGridLeavesNoFile)
{
    addStructuredScan(L"a");
    const auto before = folder.entries();
    prepare();
    // Whichever job first logs the start of a grid cancels both, before a point is counted.
    const LogCapture canceller([&](std::string_view text) {
        if (text.starts_with("writing new structured scan"))
            std::ranges::for_each(jobs, &ExportJob::cancel);
    });
    run(NBCode::Cancelled);
    EXPECT_EQ(jobs[1].getTotalExportedPoints(), 0);
    EXPECT_EQ(folder.entries(), before);
}

TEST_F(StructuredExport, NoShotsMakeNoFile)
{
    run();
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(StructuredExport, TheRecordCountIsWhatWasWritten)
{
    E57Exporter writer(spherical, false);
    ASSERT_TRUE(writer.initStructuredScan(L"a", L"", {}, testGrid(7, 12).model));
    const std::vector<Formats::SphericalScanReader::RawSphericalPixel> cells(12);
    // A column must have all 12 rows of the model. The one with 11 is refused and leaves no
    // records, so the file holds the 12 of column 1 and not the 84 that the model has room for.
    EXPECT_FALSE(writer.writeColumn(std::span(cells).first(11), 0));
    EXPECT_TRUE(writer.writeColumn(cells, 1));
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(E57File(spherical).records("data3D/*/points").at("columnIndex"), std::vector<double>(12, 1));
}

} // namespace
} // namespace Varnholt::Stratavox::Export
