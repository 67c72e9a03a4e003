/*
 * Writes unified projects and opens them again, to see that a project and the scan in its support
 * folder belong together. One test compares the PTS export of a two-scan project with that of its
 * unified form, matching points by the number in their colour, after the output folder has been
 * renamed. The others write over an earlier project and put an obstacle in the project's place,
 * then compare the folder's entries.
 */
#include "ListSource.h"

#include <nbexport/export/ExportProject.h>
#include <nbexport/export/NBEngineStateDataSource.h>
#include <nbexport/export/NBNbsDataSource.h>
#include <nbexport/export/unifier/UnifierTask.h>

#include <support/TempFolder.h>
#include <support/TestProject.h>

#include <gmock/gmock.h>

#include <future>
#include <map>
#include <sstream>

namespace Varnholt::Stratavox::Export {
namespace {

using namespace Testing;
using testing::ElementsAre;

/// The positions in a project's PTS export, by the number that their colour spells.
std::map<std::uint32_t, NBVector3d> exportAsPts(NBEngineState& project, const std::wstring& path)
{
    ExportProject(&project, ExportFlags::kColor, path).start();
    std::istringstream text(readFile(path));
    // The first line of a PTS file holds the number of points, not a point.
    text.ignore(100, '\n');
    std::map<std::uint32_t, NBVector3d> positions;
    NBVector3d position;
    // Puts the number together from its bytes: 700 is written as red 188, green 2 and blue 0,
    // since 188 + 2 * 256 = 700. The loop ends at the first point that cannot be read in full, and
    // a number that comes twice fails the check.
    for (std::uint32_t r = 0, g = 0, b = 0; text >> position.x >> position.y >> position.z >> r >> g >> b;)
        EXPECT_TRUE(positions.emplace(r | g << 8U | b << 16U, position).second);
    return positions;
}

TEST(UnifierProject, ExportsTheCoordinatesOfItsSourceAlsoAfterItsFolderHasMoved)
{
    const TempFolder folder;
    Project::NBProjectData original;
    for (const std::uint32_t scan : {0, 1}) {
        std::vector<TestPoint> points;
        for (const TestPoint& point : randomPoints(500, NBBox({-20, -20, -2}, {20, 20, 8}), scan + 1))
            points.push_back(numberedPoint(500 * scan + points.size(), point.position));
        TestScanOptions options{.coordinateSystem = L"EPSG:25832"};
        options.pose.translation = {500'010.125 + 30 * scan, 5'400'020.5, 251};
        // The scans are turned and shifted differently, so a pose that is left out or applied to
        // the wrong scan moves points far beyond the tolerance.
        options.pose.rotation = {1, -2, 35.0 + 90 * scan};
        addScan(original, folder / (std::to_wstring(scan) + L".nbs"), points, options);
    }
    original.setGeoReference({500'000, 5'400'000, 250});

    NBEngineStateDataSource source(original, true);
    UnifierTask job(source, folder / L"first/site.nbp");
    job.start();
    ASSERT_EQ(job.getReturnCode(), NBCode::Success);
    job.cancel(); // Too late to remove anything.

    // A path stored in full would now lead nowhere, and the new name goes beyond ASCII, so the
    // project must find its scan relative to itself.
    ASSERT_TRUE(Filesystem::rename(folder / L"first", folder / L"Gelände 測量"));
    EXPECT_THAT(folder.entries(), ElementsAre(L"0.nbs", L"1.nbs", L"Gelände 測量", L"Gelände 測量/site Support",
                                              L"Gelände 測量/site Support/site.nbs", L"Gelände 測量/site.nbp"));
    Project::NBProjectData unified;
    ASSERT_EQ(openProject(unified, folder / L"Gelände 測量/site.nbp"), NBCode::Success);
    EXPECT_EQ(unified.getProjectCurrentCoordinateSystem(), L"EPSG:25832");

    // Two exports run at once, each with its own project and file. Nothing else may touch
    // `original` until `get` has returned.
    auto direct = std::async(std::launch::async, [&] { return exportAsPts(original, folder / L"direct.pts"); });
    const auto positions = exportAsPts(unified, folder / L"unified.pts");
    const auto expected = direct.get();
    ASSERT_EQ(expected.size(), 1000U);
    // Equal counts also show that the unifier has merged no points, so each number can be looked
    // up.
    ASSERT_EQ(positions.size(), expected.size());
    for (const auto& [number, position] : expected)
        EXPECT_TRUE(positions.at(number).equals(position, 2e-5)) << number;
}

TEST(UnifierProject, ReplacesAnEarlierProjectFromASourceOfAnyKind)
{
    const TempFolder folder;
    // The second round has a different coordinate, so reading 1 there would mean that the earlier
    // scan is still in place.
    for (const double x : {1.0, 2.0}) {
        ListSource source({numberedPoint(0, {x, 0, 0})});
        // The task is a temporary and is destroyed at the end of this statement, before the
        // project is opened for reading.
        UnifierTask(source, folder / L"site.nbp").start();

        NBNbsDataSource written(folder / L"site.nbp", true);
        ASSERT_TRUE(written.open() && written.advancePoint());
        NBVector3d position;
        written.getPosition(position);
        EXPECT_EQ(position.x, x);
        EXPECT_THAT(folder.entries(), ElementsAre(L"site Support", L"site Support/site.nbs", L"site.nbp"));
    }
}

TEST(UnifierProject, AProjectThatCannotBeWrittenLeavesTheSupportFolderAsItWas)
{
    // The three states to preserve: no support folder, one with a foreign file, and one with an
    // earlier scan under the very name that the job uses.
    for (const std::wstring earlier : {L"no support folder", L"site Support/notes.txt", L"site Support/site.nbs"}) {
        const TempFolder folder;
        // A folder that is not empty stands where the project file should go, so the file cannot
        // take its place.
        folder.write(L"site.nbp/a folder in the way", "");
        folder.write(earlier, "earlier");
        // Taken after the obstacles are written, so that they count among what must remain.
        const std::vector<std::wstring> before = folder.entries();

        ListSource source(gridPoints(2, 2, 2));
        UnifierTask job(source, folder / L"site.nbp");
        job.start();

        EXPECT_EQ(job.getReturnCode(), NBCode::Failure);
        EXPECT_EQ(job.getErrorDetails().getType(), NBExportProcessError::Type::FileNotWritten);
        EXPECT_EQ(job.getErrorDetails().getPath().w_str(), folder / L"site.nbp");
        EXPECT_EQ(folder.entries(), before);
        EXPECT_TRUE(folder.read(earlier) == "earlier");
    }
}

} // namespace
} // namespace Varnholt::Stratavox::Export
