/*
 * Runs the nbexport host program as a child process and checks its exit code, its printed text and
 * the files that it leaves behind. A fixture has the host generate a small sample project in a
 * temporary folder, and the tests then export, damage or remove parts of that project and compare
 * messages word for word. Derived fixtures start the same host through `env` with a preloaded
 * library that makes a chosen system call or memory allocation fail, mostly stepping through the
 * calls one by one. Tests that depend on privileges or on a plain allocator skip themselves where
 * these are lacking. Many expected texts and counts rest on the sample's sizes, so a change to the
 * sample or to a message shows up here in several tables at once.
 */
#include <support/E57File.h>
#include <support/Images.h>
#include <support/Shell.h>
#include <support/TempFolder.h>
#include <support/TestScan.h>

#include <sample/Scanner.h>

#include <nbexport/engine/scan/NbcLayout.h>
#include <nbexport/foundation/files/BinaryFileSource.h>
#include <nbexport/foundation/geometry/NBBox.h>
#include <nbexport/foundation/text/Utf8.h>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace Varnholt::Stratavox {
namespace {

using namespace Testing;
using testing::HasSubstr;

// Gives each test a fresh folder with a sample project in it: site.nbp, and its scans and grids in
// "site Support". Tests may damage these files freely, because nothing is shared between two
// tests.
class Host : public testing::Test
{
protected:
    // With 2001 points asked for, scan1 holds 1001 and the whole project 2001; many expectations
    // below repeat these two numbers. The assertion is fatal, so a sample that cannot be made
    // fails the test before its body runs.
    void SetUp() override { ASSERT_EQ(run({"sample", path(L"."), "--points", "2001"}).exitCode, 0); }

    // Takes the arguments by value because it puts the program in front of them; the caller's
    // vector stays as it was, which matters where one list is used for several runs.
    static ProgramResult run(std::vector<std::string> arguments)
    {
        // NBEXPORT_HOST must be a string literal, as it is also joined to neighbouring literals
        // when a shell command is put together.
        arguments.insert(arguments.begin(), NBEXPORT_HOST);
        return runProgram(arguments);
    }

    // Gives the UTF-8 form of a path in the folder, for the host's arguments and for comparison
    // with its output. The file helpers take the wide form, `folder / name`, instead.
    std::string path(const std::wstring& name) const { return wideToUtf8(folder / name); }

    // Has to be declared before `scan`, whose initializer calls path() and so reads this member.
    TempFolder folder;
    std::string scan = path(L"site Support/scan1.nbs");
};

TEST_F(Host, ExportsTheSampleAtSurveyCoordinates)
{
    // One indexed scan goes in and an E57 file comes out. The output name has a capital extension,
    // so the choice of format must not depend on case.
    const ProgramResult result = run({"export", scan, path(L"a.E57"), "--merge"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Equality instead of a substring: a successful export prints this one line and no warning
    // beside it.
    EXPECT_EQ(result.output, path(L"a.E57") + ": 1001 points\n");

    const E57File file(folder / L"a.E57");
    // The merged scan is named after the output file, "a", and not after its source, scan1.
    EXPECT_EQ(file.text("data3D/*/name"), "a");
    // The box grows over the points after their pose is applied, so a wrong pose or a lost offset
    // shifts its minimum, and a wrong scale or rotation changes its size. Both are compared to
    // within 1e-4.
    NBBox bounds;
    for (const E57File::Point& point : file.posedPoints())
        bounds.updateBounds(point.position);
    EXPECT_TRUE(bounds.getMin().equals(Sample::kHallOrigin, 1e-4));
    EXPECT_TRUE(bounds.getSize().equals(Sample::kHallSize, 1e-4));
}

TEST_F(Host, ColumnsChooseWhatAPtsLineHolds)
{
    // The options stand before the two paths here, while other tests put them after; both orders
    // have to be understood.
    ASSERT_EQ(run({"export", "--columns", "intensity,normals", scan, path(L"a.pts")}).exitCode, 0);
    // The first line is the count, 1001, padded with spaces. A point's line then has seven
    // numbers: three coordinates, one intensity and three components of the normal, hence six
    // fields that end in a space and a seventh that ends in CR LF. The first 200 characters are
    // enough for that and keep a failure's message short.
    EXPECT_THAT(folder.read(L"a.pts").substr(0, 200), testing::ContainsRegex("^1001 +\n([-0-9.]+ ){6}[-0-9.]+\r\n"));
}

TEST_F(Host, TheVoxelSizeThinsAnIndexedScan)
{
    // Without `--voxel` all 1001 points survive the indexing, which gives the second run something
    // to be measured against.
    ASSERT_EQ(run({"export", scan, path(L"fine.nbs")}).exitCode, 0);
    // The edge is in metres, so cells of 100 m take in large parts of the hall at once, and 4 of
    // the 1001 points are left.
    ASSERT_EQ(run({"export", scan, path(L"coarse.nbs"), "--voxel", "100"}).exitCode, 0);
    EXPECT_EQ(readScan(folder / L"fine.nbs").size(), 1001U);
    EXPECT_EQ(readScan(folder / L"coarse.nbs").size(), 4U);
}

TEST_F(Host, ReadsAndWritesProjects)
{
    // Project to project and then project to scan: the 2001 points at the end show that the
    // written project can be read again and has lost neither scan.
    ASSERT_EQ(run({"export", path(L"site.nbp"), path(L"one.nbp")}).exitCode, 0);
    ASSERT_EQ(run({"export", path(L"one.nbp"), path(L"again.nbs")}).exitCode, 0);
    EXPECT_EQ(readScan(folder / L"again.nbs").size(), 2001U);

    // One of two scans is gone. The job has to fail and name it, although the other scan could
    // still be read.
    Filesystem::remove(folder / L"site Support/scan2.nbs");
    ProgramResult result = run({"export", path(L"site.nbp"), path(L"part.nbs")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr("scan2.nbs"));

    // The same cause in the same words.
    Filesystem::remove(folder / L"site Support/scan1.nbs");
    // With both scans missing, the two causes are joined by "; " in the order of the scans. The
    // whole output is compared, so no other line may appear.
    result = run({"export", path(L"site.nbp"), path(L"part.nbs")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "nbexport: " + scan + ": the scan file is missing; " + path(L"site Support/scan2.nbs") +
                                 ": the scan file is missing\n");
}

TEST_F(Host, WritesAFilePerRegionAndSaysWhatEachHolds)
{
    // Counts the points by reading the file itself, independently of what the host said. For a PTS
    // file std::stoul reads the leading number and stops at the first character that is no digit,
    // so the rest of the text does not matter.
    const auto pointsIn = [](const std::wstring& file) -> std::size_t {
        if (file.ends_with(L".e57"))
            return E57File(file).posedPoints().size();
        if (file.ends_with(L".pts"))
            return std::stoul(readFile(file));
        // Whatever is neither E57 nor PTS is taken for a scan file, which covers the third format
        // of the loop below.
        return readScan(file).size();
    };
    for (const std::string format : {"pts", "e57", "nbs"}) {
        // Each format gets a folder of its own, named after it, so the listing below holds the
        // files of one run.
        const std::wstring out = folder / utf8ToWide(format);
        const ProgramResult result = run({"regions", path(L"site.nbp"), wideToUtf8(out), "--format", format});
        ASSERT_EQ(result.exitCode, 0) << result.output;

        const std::vector<std::wstring> files = Filesystem::listOrEmpty(out);
        // The sample project has three regions, and each one gets a file.
        EXPECT_EQ(files.size(), 3U);
        // The expected lines are built from the folder's listing, so a file that the host wrote
        // but did not mention is missed in `told`, and a line about a file that is not there is
        // one too many.
        std::vector<std::string> expected;
        for (const std::wstring& file : files)
            expected.push_back(wideToUtf8(file) + ": " + std::to_string(pointsIn(file)) + " points");
        std::vector<std::string> told;
        std::istringstream lines(result.output);
        for (std::string line; std::getline(lines, line);)
            told.push_back(line);
        // The order is left open, since the listing need not follow the order in which the host
        // writes the regions. Every printed line is in `told`, so a warning would fail this too.
        EXPECT_THAT(told, testing::UnorderedElementsAreArray(expected)) << format;
    }
}

TEST_F(Host, BothGridsAndThePlainExportHoldTheSameHall)
{
    const std::string project = path(L"site.nbp");
    ASSERT_EQ(run({"export", project, path(L"plain.e57")}).exitCode, 0);
    // The plain export serves as the reference. Both grids have to hold the same points, at the
    // same places, as this list.
    const std::vector<E57File::Point> plain = E57File(folder / L"plain.e57").posedPoints();
    for (const char* grid : {"cartesian", "spherical"}) {
        // The second pass writes over the first pass's grid.e57, so replacing an existing file is
        // part of what has to succeed.
        ASSERT_EQ(run({"structured", project, path(L"grid.e57"), "--grid", grid}).exitCode, 0);
        std::vector<E57File::Point> points = E57File(folder / L"grid.e57").posedPoints();
        // Cells without a measurement lie at their scanner.
        for (const Sample::Scanner& scanner : Sample::scanners())
            std::erase_if(points,
                          [&](const auto& p) { return p.position.equals(scanner.pose.getTranslation(), 1e-3); });
        // Has to come before the matching. With equal sizes, and a partner of its own for each
        // point, the two sets correspond one to one; without it, points missing from the grid
        // would go unnoticed.
        ASSERT_EQ(points.size(), plain.size()) << grid;

        // A copy from which each partner is taken once it is found. Two grid points at one place
        // therefore need two plain points there, and cannot both be matched to the same one.
        std::vector<E57File::Point> unmatched = plain;
        for (const E57File::Point& point : points) {
            // The tolerance of 2e-4 leaves room for the rounding of two separately written files.
            // The search is linear for each point, which the small sample keeps affordable.
            const auto twin = std::ranges::find_if(
                unmatched, [&](const auto& other) { return other.position.equals(point.position, 2e-4); });
            ASSERT_TRUE(twin != unmatched.end()) << grid;
            unmatched.erase(twin);
        }
    }
}

TEST_F(Host, WritesOnePanoramaPerScan)
{
    // Without `--format` the images are PNG files. The second run adds JPEG files to the same
    // folder, with the extension .jpg although the format is called "jpeg".
    ASSERT_EQ(run({"panoramas", path(L"site.nbp"), path(L"new")}).exitCode, 0);
    ASSERT_EQ(run({"panoramas", path(L"site.nbp"), path(L"new"), "--format", "jpeg"}).exitCode, 0);
    // One width and one height are checked, on different scans and formats, so both decoders and
    // both scans are touched: 46 pixels across and 23 down.
    EXPECT_EQ(readPng(folder / L"new/scan1.png").width, 46U);
    EXPECT_EQ(readJpeg(folder / L"new/scan2.jpg").height, 23U);

    // Seven bytes are too few for a grid's header, so the read fails there and not in a tile. The
    // damaged scan is the second one, and the job must still end with exit code 1.
    folder.write(L"site Support/scan2.nbc", "damaged");
    const ProgramResult result = run({"panoramas", path(L"site.nbp"), path(L"new")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr("scan2.nbc: the header is cut short"));
}

TEST_F(Host, ADamagedTileIsAWarningThatDoesNotHideALaterFailure)
{
    const std::string grid = folder.read(L"site Support/scan1.nbc");
    // The file keeps its length, as four bytes give way to four others. Header and sizes therefore
    // still read well, and the damage is found in the tile's content, which is worth a warning and
    // exit code 0.
    folder.write(L"site Support/scan1.nbc", grid.substr(0, grid.size() - 4) + "oops");
    const std::vector<std::string> command{"structured", path(L"site.nbp"), path(L"a.e57"), "--grid", "spherical"};
    ProgramResult result = run(command);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.output, HasSubstr("warning: " + path(L"site Support/scan1.nbc") + ": tile 0 is damaged"));

    // The first grid stays damaged while the second becomes unreadable. The run now has both a
    // warning and a failure to tell, and the failure must decide the exit code and be printed.
    folder.write(L"site Support/scan2.nbc", "damaged");
    result = run(command);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr("scan2.nbc: the header is cut short"));
}

TEST_F(Host, ShowsTheProgressOfASampleOnATerminal)
{
    // `script` gives the host a terminal of its own.
    const std::string command = "'" NBEXPORT_HOST "' sample '" + path(L"big") + "' --points 1000000";
    // `-e` hands on the exit code of the command, without which a failing host would look like a
    // success. The typescript goes to /dev/null, because the terminal's output also reaches
    // runProgram.
    const ProgramResult result = runProgram({"script", "-qec", command, "/dev/null"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Asks for a bar with at least one "#" and a percentage from 1 to 99, such as "[##--] 42% ".
    // Neither 0% nor 100% matches, so a bar drawn just at the start or the end is not enough.
    EXPECT_THAT(result.output, testing::ContainsRegex("\\[#+-*\\] +[1-9][0-9]?% "));
    // The carriage return and the escape sequence clear the progress line before the result is
    // printed over it. The line ends in "\r\n" because the terminal turns a newline into both
    // characters.
    EXPECT_THAT(result.output, testing::EndsWith("\r\x1b[K" + path(L"big") + ": 1000000 points\r\n"));
}

TEST_F(Host, SaysWhatWentWrong)
{
    folder.write(L"bad.nbs", "not a scan");
    // Makes folder.nbs a folder with something in it, so that an export to this name cannot put a
    // file in its place.
    folder.write(L"folder.nbs/file", "");
    // A project own.nbp keeps its scans in "own Support", so exporting own.nbs to own.nbp would
    // write over the scan that is being read.
    folder.write(L"own Support/own.nbs", folder.read(L"site Support/scan1.nbs"));
    // Each row is one run. Exit code 0 goes with help and version, 2 with a command line that is
    // refused, and 1 with a job that fails. The message is a piece that must occur somewhere in
    // the output.
    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--help"}, 0, "--columns"},
        {{"--help"}, 0, "130 cancelled by Ctrl-C (SIGINT), 143 by SIGTERM, 129 by SIGHUP"},
        {{"export", "--help"}, 0, "an E57 file carries whatever the scans have"},
        {{"--version"}, 0, "nbexport 1."},
        {{}, 2, "--help"},
        {{"frob", scan}, 2, "there is no command \"frob\""},
        {{"structured", path(L"site.nbp"), path(L"grid.pts")}, 2, "OUT: the grids go to an E57 file"},
        {{"export", scan, path(L"a.xyz")}, 2, "a.xyz"},
        {{"export", scan, path(L"a.pts"), "--columns", "smell"}, 2, "smell"},
        {{"export", scan, path(L"a.nbs"), "--voxel", "0"}, 2, "--voxel: the edge is a number of metres above 0, such"},
        {{"export", scan, path(L"a.nbs"), "--voxel", "inf"}, 2, "--voxel: the edge is a number of metres above 0"},
        {{"regions", path(L"site.nbp"), path(L"out"), "--format", "xyz"}, 2, "xyz"},
        {{"regions", scan, path(L"out")}, 1, "no region"},
        {{"sample", path(L"."), "--points", "-5"}, 2, "--points"},
        {{"export", path(L"none.nbs"), path(L"a.pts")}, 1, "none.nbs"},
        {{"export", path(L"bad.nbs"), path(L"a.pts")}, 1, "bad.nbs"},
        {{"export", scan, scan}, 1, "scan1.nbs: an export cannot replace"},
        {{"export", path(L"own Support/own.nbs"), path(L"own.nbp")}, 1, "own.nbs: an export cannot replace"},
        {{"export", scan, scan + "/a.nbs"}, 1, "scan1.nbs/temp: the folder cannot be created"},
        {{"export", scan, path(L"site Support/../folder.nbs")}, 1, "../folder.nbs: "},
        {{"export", scan, path(L"no/a.pts")}, 1, "no/a.pts: cannot create the file: No such file or directory\n"},
        {{"export", path(L"folder.nbp"), path(L"a.pts")}, 1, "folder.nbp: a folder stands at its path, not a project"},
        {{"export", path(L"null.nbp"), path(L"a.pts")},
         1,
         "null.nbp: something that is no regular file, such as a device, stands at its path, not a project file\n"},
    };
    // These two stand where a project file is expected: a folder and a link to a device. They are
    // made before the loop, since the last rows of the table rely on them.
    Filesystem::createDirectory(folder / L"folder.nbp");
    std::filesystem::create_symlink("/dev/null", path(L"null.nbp"));
    for (const auto& [arguments, exitCode, message] : cases) {
        const ProgramResult result = run(arguments);
        EXPECT_EQ(result.exitCode, exitCode) << result.output;
        EXPECT_THAT(result.output, HasSubstr(message));
    }
    // Several of the failing rows name a.pts as their output. Whether refused early or failing
    // while reading, none of them may leave the file behind.
    EXPECT_FALSE(Filesystem::exists(folder / L"a.pts"));
}

/// Keeps new files out of a folder while it lives: by its permissions, which bind all but the superuser, and by the
/// immutable attribute, which binds the superuser too where the file system has one.
class FolderClosedToNewFiles
{
public:
    // Closes the folder at once, but does not report whether that worked. Callers have to ask
    // holds(), because chattr may be missing, not permitted or not supported by the file system.
    explicit FolderClosedToNewFiles(const std::wstring& folder) : m_folder(wideToUtf8(folder))
    {
        // Remembers the permission bits, including set-user, set-group and sticky, so the
        // destructor can put back exactly these. If stat fails, the default of `m_mode` is used.
        struct stat status = {};
        if (stat(m_folder.c_str(), &status) == 0)
            m_mode = status.st_mode & 07777;
        // Has to come before the attribute: once a folder is immutable, its permissions cannot be
        // changed either.
        chmod(m_folder.c_str(), 0555);
        runProgram({"chattr", "+i", m_folder});
    }
    ~FolderClosedToNewFiles()
    {
        // The reverse order of the constructor, for the same reason. Were the attribute still set,
        // chmod would be refused, and the temporary folder could not be emptied afterwards.
        runProgram({"chattr", "-i", m_folder});
        chmod(m_folder.c_str(), m_mode);
    }
    // A copy would open the folder again when it is destroyed, while the original still counts on
    // it being closed.
    FolderClosedToNewFiles(const FolderClosedToNewFiles&) = delete;
    FolderClosedToNewFiles& operator=(const FolderClosedToNewFiles&) = delete;

    /// Whether a file cannot be made in it.
    bool holds() const
    {
        const std::string probe = m_folder + "/probe";
        // Tries it out instead of reading permissions and attributes, as what binds depends on the
        // user and the file system. O_EXCL makes the call create a file or fail, never merely open
        // one.
        const int file = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (file < 0)
            return true;
        close(file);
        // The probe is removed at once, so the folder's listing stays what the test expects.
        unlink(probe.c_str());
        return false;
    }

private:
    std::string m_folder;
    // Used when the folder's own mode could not be read: the owner can then still enter it and
    // clear it away.
    mode_t m_mode = 0700;
};

TEST_F(Host, TellsThatAProjectWasRestoredFromItsBackup)
{
    const std::string project = path(L"site.nbp");
    const std::string backup = path(L"site Support/site.nbp.bk1");
    const std::string output = path(L"out/a.pts");
    // The backup is a copy of the intact project, taken before the first case damages it.
    folder.write(L"site Support/site.nbp.bk1", folder.read(L"site.nbp"));
    // The output goes into a subfolder that exists beforehand. The last case closes the project's
    // folder to new files, and an output directly in it would fail for that reason and hide what
    // is tested.
    Filesystem::createDirectory(folder / L"out", true);
    const auto damage = [&] { folder.write(L"site.nbp", "damaged"); };
    // Each case starts from the project that the one before restored.
    const struct
    {
        std::function<void()> change;
        std::string cause;
        std::string outcome;
        std::string kept;  ///< What follows the backup's name: where the damaged file is kept.
        // True for the case in which the backup has to be read where it lies, since nothing can be
        // put into the project's folder.
        bool folderClosed; ///< So that the backup cannot take the project's place, and is only read.
    } cases[] = {
        {damage, ": the archive is damaged: ", ": restored from ",
         "; the damaged file is kept as " + path(L"site Support/site.nbp.damaged") + "\n", false},
        {[&] { Filesystem::remove(folder / L"site.nbp"); }, ": the project file is missing\n", ": restored from ", "\n",
         false},
        // With the system's reason why not, whichever binds here: the permissions or the attribute.
        {damage, ": the archive is damaged: ", ": cannot be replaced; read instead from ", ": ", true},
    };
    for (const auto& [change, cause, outcome, kept, folderClosed] : cases) {
        change();
        // Declared inside the loop so that the folder is opened again at the end of the case, and
        // also when the test is skipped from here. It stays empty for the cases that leave the
        // folder open.
        std::optional<FolderClosedToNewFiles> closed;
        // The folder is closed when `folderClosed` is set, and not otherwise, as && stops at a
        // false left side. If new files can still be made in it, the case cannot be set up, and
        // the test is skipped.
        if (folderClosed && !closed.emplace(folder.path()).holds())
            GTEST_SKIP() << "no file system attribute or permission keeps new files out of a folder here";
        const ProgramResult result = run({"export", project, output});
        // A project that was read through its backup counts as a success. The trouble is told in
        // warnings, first the cause and then the outcome, and all 2001 points are exported.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_THAT(result.output, HasSubstr("nbexport: warning: " + project + cause));
        EXPECT_THAT(result.output, HasSubstr("nbexport: warning: " + project + outcome + backup + kept));
        EXPECT_THAT(result.output, HasSubstr(output + ": 2001 points\n"));
    }
}

TEST_F(Host, TellsWhatBecameOfTheBackupsOfAProjectThatCannotBeRestored)
{
    folder.write(L"site.nbp", "damaged");
    folder.write(L"site Support/site.nbp.bk3", "damaged too");
    // The target is relative to the link's own folder, so the link points to itself and looking at
    // it fails with ELOOP. This gives one backup that is damaged and one that cannot even be
    // examined.
    std::filesystem::create_symlink("site.nbp.bk2", path(L"site Support/site.nbp.bk2"));
    const ProgramResult result = run({"export", path(L"site.nbp"), path(L"a.pts")});
    EXPECT_EQ(result.exitCode, 1);
    const std::string noArchive = ": the archive is damaged: it is no zip archive: no record closes it";
    // The full output fixes the order too: the project's own damage first, then bk3, then bk2,
    // each with its own reason and joined by "; ".
    EXPECT_EQ(result.output, "nbexport: " + path(L"site.nbp") + noArchive + "; " + path(L"site Support/site.nbp.bk3") +
                                 noArchive + "; " + path(L"site Support/site.nbp.bk2") +
                                 ": cannot be examined: " + std::strerror(ELOOP) + "\n");
}

TEST_F(Host, NamesTheScansThatGotNoPanoramaAndWhy)
{
    // The image's size becomes 0 and its bytes go: the tiles' places follow from the sizes, so the grid stays whole.
    const auto withoutImage = [&](const std::wstring& scanName) {
        // Returns the change instead of making it, so that the table can hold it until its case
        // comes. The path is captured by value because `scanName` is gone by then.
        return [this, grid = folder / (L"site Support/" + scanName + L".nbc")] {
            IO::BinaryFileSource file(grid);
            const Formats::NbcLayout layout = Formats::NbcLayout::read(file);
            // The image's size is stored directly before its bytes, so the field starts its own
            // width ahead of them.
            const std::size_t sizeField = layout.jpegPosition - sizeof layout.jpegSize;
            std::string bytes = readFile(grid);
            // Size field and image are replaced together by a zeroed size field. With a field of 4
            // bytes and an image of 100, for example, 104 bytes give way to 4, and the file
            // becomes 100 bytes shorter.
            writeFile(grid,
                      bytes.replace(sizeField, sizeof layout.jpegSize + layout.jpegSize, sizeof layout.jpegSize, '\0'));
        };
    };
    // Each change adds to those before.
    const struct
    {
        std::function<void()> change;
        std::string lastLine;
        std::vector<std::wstring> written;
    } cases[] = {
        {withoutImage(L"scan2"),
         "1 panorama written; skipped 1 structured scan without a colour image: scan2",
         {folder / L"new/scan1.png"}},
        {withoutImage(L"scan1"),
         "0 panoramas written; skipped 2 structured scans without a colour image: scan1, scan2",
         {}},
        {[&] { Filesystem::remove(folder / L"site Support/scan2.nbc"); },
         "0 panoramas written; skipped 1 structured scan without a colour image: scan1; skipped 1 unstructured scan: "
         "scan2",
         {}},
    };
    for (const auto& [change, lastLine, written] : cases) {
        change();
        const ProgramResult result = run({"panoramas", path(L"site.nbp"), path(L"new")});
        // Skipped scans are no failure: the exit code is 0 even when no panorama was written.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        // The leading newline requires the summary to begin a line after other output, and
        // EndsWith requires it to be the last one.
        EXPECT_THAT(result.output, testing::EndsWith("\n" + path(L"new") + ": " + lastLine + "\n"));
        // Compares the whole listing, so an image that was written for a skipped scan is noticed.
        // An empty list also matches a folder that was never made.
        EXPECT_EQ(Filesystem::listOrEmpty(folder / L"new"), written) << lastLine;
        // Without this the next case would still find scan1.png from the first one in the listing.
        Filesystem::removeAll(folder / L"new");
    }
}

TEST_F(Host, AGridThatCannotBeExaminedMakesNoUnstructuredScan)
{
    // A link to itself cannot be examined (ELOOP): it may well hide the scan's grid.
    const std::string grid = path(L"site Support/scan2.nbc");
    // The grid has to go first, as a link cannot be made at a path that is taken.
    std::filesystem::remove(grid);
    std::filesystem::create_symlink("scan2.nbc", grid);
    // Both commands look at the grids, and neither may take one that it cannot examine for one
    // that is absent. The output is the last argument in both, which the check on
    // `arguments.back()` relies on.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"panoramas", path(L"site.nbp"), path(L"new")},
          std::vector<std::string>{"structured", path(L"site.nbp"), path(L"grids.e57")}}) {
        const ProgramResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_THAT(result.output, HasSubstr(grid + ": cannot be examined: " + std::strerror(ELOOP)));
        EXPECT_FALSE(std::filesystem::exists(arguments.back()));
    }
}

TEST(HostUnderAFileSizeLimit, AWritePastItFailsAsOnAFullDiskAndLeavesNothing)
{
    // The host must ignore the signal itself: it would inherit the test's own disposition.
    std::signal(SIGXFSZ, SIG_DFL);
    const TempFolder folder;
    const std::string project = wideToUtf8(folder / L"in/site.nbp");
    // The sample is made without the limit, and with 100001 points, so that each output grows well
    // beyond 16384 bytes and runs into the limit while it is written.
    ASSERT_EQ(runProgram({NBEXPORT_HOST, "sample", wideToUtf8(folder / L"in"), "--points", "100001"}).exitCode, 0);
    // Above the project's document, which is unpacked into the temporary folder, and below every output.
    const std::string limit = "--fsize=16384";
    // "OUT" stands for the output folder, which is made anew for each case and so is not known yet
    // when the table is built.
    const struct
    {
        std::vector<std::string> arguments;
        std::wstring earlier; ///< A file of the same name that was there before.
    } cases[] = {
        {{"export", project, "OUT/x.pts"}, L"x.pts"},
        {{"export", project, "OUT/x.e57"}, L"x.e57"},
        {{"export", project, "OUT/x.nbs"}, L"x.nbs"},
        {{"export", project, "OUT/x.nbp"}, L"x.nbp"},
        {{"structured", "--grid", "spherical", project, "OUT/x.e57"}, L"x.e57"},
        {{"regions", project, "OUT"}, L"Tank.pts"},
        {{"panoramas", project, "OUT"}, L"scan1.png"},
    };
    for (const auto& [arguments, earlier] : cases) {
        const TempFolder out;
        // A temporary folder of the case's own, handed over as TMPDIR, so that anything the failed
        // run leaves there can be told from other programs' files.
        const TempFolder temporary;
        // A file that stood under the output's name beforehand must survive the failure with its
        // content unchanged.
        out.write(earlier, "earlier");
        // `prlimit` starts the host itself, so the limit holds for the host and not for the test,
        // which has to write files of its own.
        std::vector<std::string> command{"env", "TMPDIR=" + wideToUtf8(temporary.path()), "prlimit", limit,
                                         NBEXPORT_HOST};
        // Replaces the three letters and keeps the rest: "OUT/x.pts" becomes the folder's path
        // with "/x.pts" behind it, and a bare "OUT" becomes the path alone.
        for (const std::string& argument : arguments)
            command.push_back(argument.starts_with("OUT") ? wideToUtf8(out.path()) + argument.substr(3) : argument);

        const ProgramResult result = runProgram(command);
        EXPECT_EQ(result.exitCode, 1) << arguments.front() << " " << arguments.back() << ": " << result.output;
        // The earlier file has to be the single entry, which rules out a partly written output and
        // any leftover of it beside the old file.
        EXPECT_THAT(out.entries(), testing::ElementsAre(earlier)) << result.output;
        EXPECT_EQ(out.read(earlier), "earlier");
        EXPECT_THAT(temporary.entries(), testing::IsEmpty()) << result.output;
    }
}

TEST(HostWithFewThreads, SaysWhichThreadCannotStartAndWhy)
{
    // The limit counts the processes and threads of the user; one of its own, which no other process shares, has only
    // the host's. Each run has a user of its own, so that a host before it, should the system still count it, takes
    // nothing. The superuser is not limited at all; as another user, only the first case can be made.
    const bool asSuperuser = geteuid() == 0;
    // Gives each test process a block of 64 user numbers: process 12345 gets 60000 + 345 * 64 =
    // 82080 as its first. At most 17 are used here, 14 in the search for the least limit, two for
    // the cases and one for the last run, so a block is not exceeded.
    int nextUser = 60000 + getpid() % 1000 * 64;
    const auto runLimited = [&](int threads, const std::vector<std::string>& arguments) {
        // A sanitizer's leak check runs on a thread of its own at the end, which the limit refuses as well.
        std::vector<std::string> command{"env", "LSAN_OPTIONS=detect_leaks=0"};
        // Each call of this function takes a new number, for the user and the group alike. The
        // change of user comes before `prlimit` in the command, so the limit is set by the user
        // whose threads it counts.
        if (asSuperuser) {
            const std::string user = std::to_string(nextUser++);
            command.insert(command.end(), {"setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups"});
        }
        command.insert(command.end(), {"prlimit", "--nproc=" + std::to_string(threads), NBEXPORT_HOST});
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runProgram(command);
    };
    // A sanitizer's runtime may start threads of its own before the host runs: the least limit under which the host
    // starts at all has room for its thread that watches for Ctrl-C, and for no other.
    constexpr int kMostThreadsToTry = 16;
    // Two is the least that can work, the process and its one watching thread. For an ordinary
    // user the search below does not run and this value stays, which makes the first case a limit
    // of 1.
    int watching = 2;
    // Raises the limit until `--version` succeeds. If 2 and 3 fail and 4 succeeds, for example,
    // the cases below run with 3, where the watching thread is refused, and with 4, where the
    // job's thread is.
    while (asSuperuser && watching < kMostThreadsToTry && runLimited(watching, {"--version"}).exitCode != 0)
        ++watching;

    const struct
    {
        int threads; ///< The process itself is one of them.
        std::string message;
    } cases[] = {
        {watching - 1, "cannot start a thread to watch for Ctrl-C: Resource temporarily unavailable"},
        {watching, "cannot start a thread to run the work on: Resource temporarily unavailable"},
    };
    for (const auto& [threads, message] : cases) {
        // An ordinary user's other processes count as well, so a limit above 1 says nothing exact.
        // A limit of 1 is used up by the host itself and refuses any further thread.
        if (!asSuperuser && threads > 1)
            continue;
        const TempFolder folder;
        const ProgramResult result =
            runLimited(threads, {"sample", wideToUtf8(folder / L"sample"), "--points", "1000"});
        EXPECT_EQ(result.exitCode, 1) << threads;
        EXPECT_EQ(result.output, "nbexport: " + message + "\n");
        // Both failures come before any work, so not even the sample's folder may have been made.
        EXPECT_THAT(folder.entries(), testing::IsEmpty());
    }
    if (!asSuperuser)
        return;

    // With room for the job's thread and none beside it, the unifier, which needs threads of its own, says so too.
    const TempFolder folder;
    // Made without a limit and as the test's own user, since this part is about the export that
    // follows.
    ASSERT_EQ(runProgram({NBEXPORT_HOST, "sample", wideToUtf8(folder.path()), "--points", "1000"}).exitCode, 0);
    // The limited run has another user, who must be able to read the project and write next to it.
    // The capital X adds the right to enter folders without making plain files executable.
    ASSERT_EQ(runProgram({"chmod", "-R", "a+rwX", wideToUtf8(folder.path())}).exitCode, 0);
    const std::vector<std::wstring> sample = folder.entries();
    // One more than the search found: the watching thread and the job's thread both start, and the
    // next one is refused inside the job.
    const ProgramResult result =
        runLimited(watching + 1, {"export", wideToUtf8(folder / L"site.nbp"), wideToUtf8(folder / L"unified.nbs")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr("no thread can be started: Resource temporarily unavailable\n"));
    // The same entries as before the run: unified.nbs was not made, and nothing unfinished stays
    // beside the project.
    EXPECT_EQ(folder.entries(), sample);
}

/// The host with one system call on one file failing, as a failing disk would make it; see FailingCalls.cpp.
class HostOnAFailingDisk : public Host
{
protected:
    // Describes which call fails, and when. The tables below fill it by position, so the order of
    // the fields matters, and the defaults stand for a single I/O error on the first matching
    // call.
    struct Fault
    {
        std::string call;
        // Narrows the failure to calls on matching paths, so that the host's other files work as
        // usual. It is left empty where the call has no path, as with getrandom.
        std::string pathEnd;
        int error = EIO;
        // How many matching calls succeed first. For pread on a scan, 0 makes the header's read
        // fail, 1 the container table's, and 2 a later one.
        int skip = 0;
        std::string times = "1"; ///< Or "all".
    };

    /// `environment` holds further settings of the form NAME=VALUE.
    static ProgramResult runFailing(const Fault& fault, const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment = {})
    {
        // Preloaded, the library that fails the call comes before a sanitizer's runtime.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> command{"env",
                                         "LD_PRELOAD=" FAILING_CALLS,
                                         "ASAN_OPTIONS=" + std::string(sanitizer != nullptr ? sanitizer : "") +
                                             ":verify_asan_link_order=0",
                                         "FAILING_CALL=" + fault.call,
                                         "FAILING_PATH=" + fault.pathEnd,
                                         "FAILING_ERROR=" + std::to_string(fault.error),
                                         "FAILING_SKIP=" + std::to_string(fault.skip),
                                         "FAILING_TIMES=" + fault.times};
        // These have to stand before the program, because `env` takes the first word without "="
        // for the command to run.
        command.insert(command.end(), environment.begin(), environment.end());
        command.emplace_back(NBEXPORT_HOST);
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runProgram(command);
    }
};

TEST_F(HostOnAFailingDisk, AFileThatCannotBeReadBackIsWrittenAllTheSameAndTheWarningSaysWhy)
{
    const std::string project = path(L"site.nbp");
    const std::string eio = std::strerror(EIO);
    // Lets one case replace a file that was there before, for which the warning has its own
    // wording.
    folder.write(L"earlier.nbs", "an earlier file");
    const struct
    {
        Fault fault;
        std::vector<std::string> arguments;
        std::string written; ///< The file that is written, but whose points cannot be counted.
        std::string why;
    } cases[] = {
        {{"open", "/a.nbs"}, {"export", project, path(L"a.nbs")}, path(L"a.nbs"), ": written, but its points"},
        {{"open", "/earlier.nbs"},
         {"export", project, path(L"earlier.nbs")},
         path(L"earlier.nbs"),
         ": written in place of the earlier file, but its points cannot be counted: the scan file cannot be opened: " +
             eio},
        {{"pread", "/a.nbs"},
         {"export", project, path(L"a.nbs")},
         path(L"a.nbs"),
         "the scan's header cannot be read: " + eio},
        {{"pread", "/a.nbs", EIO, 1},
         {"export", project, path(L"a.nbs")},
         path(L"a.nbs"),
         "the scan's container table cannot be read: " + eio},
        {{"open", "/a.nbp"},
         {"export", project, path(L"a.nbp")},
         path(L"a.nbp"),
         "cannot be copied into the temporary folder: " + eio},
        {{"open", "/Tank.pts"}, {"regions", project, path(L"r")}, path(L"r/Tank.pts"), "cannot be opened: " + eio},
        {{"pread", "/Tank.pts"}, {"regions", project, path(L"r")}, path(L"r/Tank.pts"), "cannot be read: " + eio},
    };
    for (const auto& [fault, arguments, written, why] : cases) {
        // Two cases write into the same folder r. Removing it keeps the second from finding the
        // first one's files, and after the loop r holds the result of the last case alone.
        std::filesystem::remove_all(path(L"r"));
        const ProgramResult result = runFailing(fault, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        // The result line still names the file but says that its points cannot be counted, while
        // the reason stands in a separate warning.
        EXPECT_THAT(result.output, HasSubstr(written + ": written; its points cannot be counted\n"));
        EXPECT_THAT(result.output, HasSubstr("nbexport: warning: " + written));
        EXPECT_THAT(result.output, HasSubstr(why));
        EXPECT_TRUE(std::filesystem::is_regular_file(written)) << written;
    }
    // One file that cannot be counted ends no region after it.
    EXPECT_EQ(Filesystem::listOrEmpty(utf8ToWide(path(L"r"))).size(), 3U);
}

TEST_F(HostOnAFailingDisk, AFailureNamesTheSystemsReasonAndAFailedReadIsNoDamage)
{
    const std::string project = path(L"site.nbp");
    const std::string eio = std::strerror(EIO);
    // Covers each stage of a job: reading the source, making folders, using temporary files, and
    // the final rename. One row uses ENOSPC, so that a message with a fixed reason in place of the
    // system's would be noticed.
    const struct
    {
        Fault fault;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"pread", "/scan1.nbs"},
         {"export", scan, path(L"a.pts")},
         "scan1.nbs: the scan's header cannot be read: " + eio},
        {{"pread", "/scan1.nbs", EIO, 1},
         {"export", scan, path(L"a.pts")},
         "scan1.nbs: the scan's container table cannot be read: " + eio},
        {{"pread", "/scan1.nbs", EIO, 2}, {"export", scan, path(L"a.pts")}, " cannot be read: " + eio},
        {{"rename", "/a.pts"},
         {"export", scan, path(L"a.pts")},
         "a.pts: cannot put the finished file in its place: " + eio},
        {{"rename", "/a.e57", ENOSPC},
         {"export", scan, path(L"a.e57")},
         "a.e57: cannot put the finished file in its place: " + std::string(std::strerror(ENOSPC))},
        {{"rename", "/a.nbs"}, {"export", scan, path(L"a.nbs")}, "a.nbs: the file could not be put in place: " + eio},
        {{"rename", "/Tank.e57"},
         {"regions", project, path(L"r"), "--format", "e57"},
         "Tank.e57: cannot put the finished file in its place: " + eio},
        {{"rename", "/scan1.png"},
         {"panoramas", project, path(L"p")},
         "scan1.png: cannot put the finished file in its place: " + eio},
        {{"mkdir", "/r"}, {"regions", project, path(L"r")}, "r: the folder cannot be created: " + eio},
        {{"open", "/inter7_00.temp05"},
         {"export", scan, path(L"a.nbs")},
         "inter7_00.temp05: the temporary point file cannot be read: " + eio},
        {{"pread", "/scan1.nbc"}, {"structured", project, path(L"a.e57")}, "scan1.nbc: cannot be read: " + eio},
        {{"mkdir", " Support/temp"},
         {"export", scan, path(L"a.nbp")},
         // Whichever makes the folder fails: the job, or the indexer after it.
         eio + "; " + path(L"a.nbp") + ": the export could not be written"},
        {{"mkdir", "/sub"}, {"export", scan, path(L"sub/a.nbs")}, "the folder cannot be created: " + eio},
    };
    for (const auto& [fault, arguments, message] : cases) {
        const ProgramResult result = runFailing(fault, arguments);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_THAT(result.output, HasSubstr(message));
        // A read that the system refused says nothing about the file's content. Calling the file
        // damaged or too short would send the user after the wrong cause.
        EXPECT_THAT(result.output, testing::Not(HasSubstr("damaged")));
        EXPECT_THAT(result.output, testing::Not(HasSubstr("too short")));
        // The structured export keeps the scans that it wrote before.
        if (arguments.front() != "structured") {
            // The last argument is the output, except in the regions case that ends in a format;
            // there the region's file is looked for instead.
            EXPECT_FALSE(std::filesystem::exists(arguments.back() == "e57" ? path(L"r/Tank.e57") : arguments.back()))
                << message;
        }
    }
}

TEST_F(HostOnAFailingDisk, AFileThatCannotBeExaminedAfterItWasWrittenIsWarnedOf)
{
    // The job looks twice for a file of the name before it writes one; every look after those fails.
    const ProgramResult result =
        runFailing({"stat", "/Tank.pts", EIO, 2, "all"}, {"regions", path(L"site.nbp"), path(L"r")});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The test itself runs without the preloaded library, so its own look at the file works while
    // the host's looks fail.
    EXPECT_TRUE(std::filesystem::is_regular_file(path(L"r/Tank.pts")));
    EXPECT_THAT(result.output, HasSubstr("nbexport: warning: not every file written may be named: " +
                                         path(L"r/Tank.pts") + ": cannot be examined: " + std::strerror(EIO)));
}

TEST_F(HostOnAFailingDisk, AGridThatCannotBeExaminedAgainLeavesItsScanStructured)
{
    // Each look at the grid fails in turn: the job's own, which fails the job, and any of the host's after it.
    for (int skip = 0; skip < 8; ++skip) {
        std::filesystem::remove_all(path(L"p"));
        const ProgramResult result =
            runFailing({"stat", "/scan2.nbc", EIO, skip}, {"panoramas", path(L"site.nbp"), path(L"p")});
        EXPECT_THAT(result.output, testing::Not(HasSubstr("unstructured"))) << skip;
    }
}

TEST_F(HostOnAFailingDisk, ARestoredProjectThatFailsAfterwardsSaysWhy)
{
    const std::string project = path(L"site.nbp");
    // Serves both as the content of the backup and, further down, to recognise that the project
    // has been restored.
    const std::string sound = folder.read(L"site.nbp");
    folder.write(L"site Support/site.nbp.bk1", sound);
    const std::string eio = std::strerror(EIO);
    const struct
    {
        Fault fault;
        std::string cause;
    } cases[] = {
        {{"stat", "/scan1.nbs", EIO, 0, "all"}, "scan1.nbs: the scan file cannot be examined: " + eio},
        {{"open", "/scan1.nbs", EIO, 0, "all"}, "scan1.nbs: the scan file cannot be opened: " + eio},
        {{"pread", "/scan1.nbs", EIO, 0, "all"}, "scan1.nbs: the scan's header cannot be read: " + eio},
    };
    for (const auto& [fault, cause] : cases) {
        // The run before has restored the project, so each case damages it anew and removes the
        // copy that was kept, which brings back the same starting point.
        folder.write(L"site.nbp", "damaged");
        Filesystem::remove(folder / L"site Support/site.nbp.damaged");
        const ProgramResult result = runFailing(fault, {"export", project, path(L"a.pts")});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_THAT(result.output,
                    HasSubstr(project + ": restored from " + path(L"site Support/site.nbp.bk1") +
                              "; the damaged file is kept as " + path(L"site Support/site.nbp.damaged")));
        EXPECT_THAT(result.output, HasSubstr(cause));
    }
    // What the load throws once the project is restored: every identifier from the first one after the restore on
    // cannot be made. Before that moment, nothing is restored.
    bool toldAfterRestore = false;
    // Lets one more identifier succeed in each round. In the early rounds the run fails before the
    // restore and the project is still "damaged"; the first round that finds it sound again is the
    // one to be checked, and ends the loop.
    for (int skip = 0; skip < 30 && !toldAfterRestore; ++skip) {
        folder.write(L"site.nbp", "damaged");
        Filesystem::remove(folder / L"site Support/site.nbp.damaged");
        const ProgramResult result =
            runFailing({"getrandom", "", EIO, skip, "all"}, {"export", project, path(L"a.pts")});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        // The content of the project's file tells whether the restore took place, independently of
        // what the host printed.
        toldAfterRestore = folder.read(L"site.nbp") == sound;
        if (toldAfterRestore) {
            EXPECT_THAT(result.output,
                        HasSubstr(project + ": restored from " + path(L"site Support/site.nbp.bk1") +
                                  "; the damaged file is kept as " + path(L"site Support/site.nbp.damaged") + "; " +
                                  project + ": cannot make a random identifier: " + eio));
        }
    }
    // Without this the test would pass even if no round had got as far as the restore, and nothing
    // had been compared.
    EXPECT_TRUE(toldAfterRestore);
    // Each look at the project in turn fails, before and after its restore, also where the file system cannot
    // exchange: whenever the job fails, it says why.
    for (const bool exchange : {true, false}) {
        for (int skip = 0; skip < 12; ++skip) {
            folder.write(L"site.nbp", "damaged");
            Filesystem::remove(folder / L"site Support/site.nbp.damaged");
            const ProgramResult result =
                runFailing({"stat", "/site.nbp", EIO, skip}, {"export", project, path(L"a.pts")},
                           exchange ? std::vector<std::string>{} : std::vector<std::string>{"REFUSED_RENAME_FLAGS=1"});
            // Some looks may fail without harm to the job, so success is accepted here. Both loops
            // together make 24 runs, and each that fails has to contain the system's reason.
            if (result.exitCode != 0) {
                EXPECT_THAT(result.output, HasSubstr(eio)) << skip << exchange;
            }
        }
    }
}

TEST_F(HostOnAFailingDisk, AProjectFileWhoseWriterCannotTellWhereItStandsIsNoSuccess)
{
    // The zip writer asks where it stands in the file for each record's offset: each of those asks fails in turn.
    for (int skip = 0; skip < 6; ++skip) {
        // A round that succeeded leaves a project and its support folder. Both are removed, so
        // that each round writes a new file and the check for a missing a.nbp means something.
        Filesystem::removeAll(folder / L"a Support");
        Filesystem::remove(folder / L"a.nbp");
        const ProgramResult result = runFailing({"ftell", ".part", EIO, skip}, {"export", scan, path(L"a.nbp")});
        // With a high enough `skip` the failing call may come too late or not at all. A success
        // must then be a whole one, with points that can be counted in the written project.
        if (result.exitCode == 0) {
            EXPECT_THAT(result.output, testing::Not(HasSubstr("cannot be counted"))) << skip;
        } else {
            EXPECT_THAT(result.output,
                        HasSubstr("the project file cannot be written: " + std::string(std::strerror(EIO))))
                << skip;
            EXPECT_FALSE(std::filesystem::exists(path(L"a.nbp"))) << skip;
        }
    }
}

TEST_F(HostOnAFailingDisk, ADamagedProjectWhoseReadCannotBeProvedChangesNothing)
{
    // The first temporary folder is the one for the copy of the project that is read, which alone can prove what a
    // backup may take the place of.
    const std::string sound = folder.read(L"site.nbp");
    folder.write(L"site Support/site.nbp.bk1", sound);
    folder.write(L"site.nbp", "damaged");
    // Given as TMPDIR, so that the one failing look at this folder hits the making of the
    // temporary folder.
    Filesystem::createDirectory(folder / L"scratch");
    const ProgramResult result =
        runFailing({"stat", "/scratch"}, {"export", path(L"site.nbp"), path(L"a.pts")}, {"TMPDIR=" + path(L"scratch")});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_THAT(result.output, HasSubstr("the temporary folder cannot be made: " + std::string(std::strerror(EIO))));
    // A sound backup is at hand, yet the project keeps its damaged bytes and no copy is set aside:
    // a run that could not read the project must not replace it.
    EXPECT_EQ(folder.read(L"site.nbp"), "damaged");
    EXPECT_FALSE(std::filesystem::exists(path(L"site Support/site.nbp.damaged")));
}

TEST_F(HostOnAFailingDisk, ARestoreOnAFileSystemWithoutRenameFlagsKeepsASaveMadeRightBeforeAnyMove)
{
    const std::string project = path(L"site.nbp");
    const std::string backup = path(L"site Support/site.nbp.bk1");
    const std::string sound = folder.read(L"site.nbp");
    folder.write(L"site Support/site.nbp.bk1", sound);
    // Another program's save, which reads as well as the project: an archive reads wherever it starts in its file.
    const std::string saved = std::string(64, 'S') + sound;
    const std::string savedFile = wideToUtf8(folder.write(L"saved", saved));
    const std::string eperm = std::strerror(EPERM);
    // In the rows without a save, refusing links decides the outcome: the backup takes the
    // project's place, or it is read where it lies. In the rows with one, the run ends with exit
    // code 1 and the newer file stays.
    const struct
    {
        bool missing;
        bool saving;
        bool linksRefused;
        int exitCode;
        std::string said;
        std::string inPlace; ///< What the project's path holds afterwards; empty for nothing.
    } cases[] = {
        {false, false, false, 0,
         "restored from " + backup + "; the damaged file is kept as " + path(L"site Support/site.nbp.damaged"), sound},
        {false, true, false, 1, "has changed since it was found missing or damaged, and is not restored", saved},
        {true, true, false, 1, "has changed since it was found missing or damaged, and is not restored", saved},
        {false, false, true, 0, "cannot be replaced; read instead from " + backup + ": " + eperm, "damaged"},
        {true, false, true, 1, "cannot be replaced; read instead from " + backup + ": " + eperm, ""},
    };
    for (const auto& [missing, saving, linksRefused, exitCode, said, inPlace] : cases) {
        folder.write(L"site.nbp", "damaged");
        Filesystem::remove(folder / L"site Support/site.nbp.damaged");
        // Removed after it was written, so that a row starts without a project, whatever the row
        // before it left.
        if (missing)
            Filesystem::remove(folder / L"site.nbp");
        // Set for every row: the host has to manage without the flags of rename throughout, which
        // is what sends it to links.
        std::vector<std::string> environment{"REFUSED_RENAME_FLAGS=1"};
        if (saving)
            environment.insert(environment.end(), {"SAVING_FROM=" + savedFile, "SAVING_ONTO=/site.nbp"});
        if (linksRefused)
            environment.emplace_back("REFUSED_LINKS=" + std::to_string(EPERM));
        // The fault is empty and names no call. What goes wrong here comes from the settings in
        // `environment`.
        const ProgramResult result = runFailing({}, {"export", project, path(L"a.pts")}, environment);
        EXPECT_EQ(result.exitCode, exitCode) << result.output;
        EXPECT_THAT(result.output, HasSubstr(project + ": " + said)) << result.output;
        // A missing file is read as "", which is how the table writes an empty place. Asking first
        // keeps the read from being tried on a file that is not there.
        EXPECT_EQ(std::filesystem::exists(project) ? folder.read(L"site.nbp") : "", inPlace) << result.output;
        // Nothing stays beside the project.
        std::vector<std::wstring> beside = Filesystem::listOrEmpty(folder.path());
        // Keeps the entries that end in .part, the unfinished files, so the list must be empty
        // afterwards.
        std::erase_if(beside, [&](const std::wstring& entry) { return !entry.ends_with(L".part"); });
        EXPECT_THAT(beside, testing::IsEmpty()) << result.output;
    }
}

/// A fresh file system mounted on a folder while it lives, where the system lets this process mount one.
class MountedFileSystem
{
public:
    explicit MountedFileSystem(const std::string& folder) : m_folder(folder)
    {
        // Mounting usually needs the superuser, so a refusal is expected and recorded instead of
        // failing. Callers ask mounted() before they rely on it.
        m_mounted = runProgram({"mount", "-t", "tmpfs", "none", m_folder}).exitCode == 0;
    }
    ~MountedFileSystem()
    {
        // Done only after a successful mount; otherwise the command would be run on a folder that
        // has nothing of this object mounted on it.
        if (m_mounted)
            runProgram({"umount", m_folder});
    }
    // With a copy, the folder would be unmounted twice, the first time while the other object is
    // still in use.
    MountedFileSystem(const MountedFileSystem&) = delete;
    MountedFileSystem& operator=(const MountedFileSystem&) = delete;

    bool mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

TEST_F(Host, RestoresAProjectWhoseSupportFolderLiesOnAnotherFileSystemAndKeepsACopyOfTheDamagedFile)
{
    const std::string sound = folder.read(L"site.nbp");
    // Mounting over the folder hides what is in it, so the files are read into memory first and
    // written to the new file system afterwards.
    std::map<std::wstring, std::string> support;
    for (const std::wstring& file : Filesystem::listOrEmpty(folder / L"site Support"))
        support[Filesystem::filename(file)] = readFile(file);
    // A local object, destroyed before the fixture's folder is, so the mount is gone by the time
    // the temporary folder is cleared away.
    const MountedFileSystem mounted(path(L"site Support"));
    if (!mounted.mounted())
        GTEST_SKIP() << "no file system can be mounted here";
    for (const auto& [name, bytes] : support)
        folder.write(L"site Support/" + name, bytes);
    // The backup now lies on another file system than the project. Neither a rename nor a hard
    // link can cross that border, so the restore has to copy in both directions.
    folder.write(L"site Support/site.nbp.bk1", sound);
    folder.write(L"site.nbp", "damaged");

    const ProgramResult result = run({"export", path(L"site.nbp"), path(L"a.pts")});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_THAT(result.output, HasSubstr(path(L"site.nbp") + ": restored from " + path(L"site Support/site.nbp.bk1") +
                                         "; the damaged file is kept as " + path(L"site Support/site.nbp.damaged")));
    // Both sides of the exchange are checked by content: the project has the backup's bytes, and
    // the support folder has the damaged ones.
    EXPECT_EQ(folder.read(L"site.nbp"), sound);
    EXPECT_EQ(folder.read(L"site Support/site.nbp.damaged"), "damaged");
    std::vector<std::wstring> beside = Filesystem::listOrEmpty(folder.path());
    std::erase_if(beside, [&](const std::wstring& entry) { return !entry.ends_with(L".part"); });
    EXPECT_THAT(beside, testing::IsEmpty());
}

TEST_F(HostOnAFailingDisk, ACtrlCRightAfterARestoreStillTellsIt)
{
    const std::string project = path(L"site.nbp");
    folder.write(L"site Support/site.nbp.bk1", folder.read(L"site.nbp"));
    // By the exchange, and by a second name where the file system has no exchange.
    for (const bool exchange : {true, false}) {
        folder.write(L"site.nbp", "damaged");
        Filesystem::remove(folder / L"site Support/site.nbp.damaged");
        // The signal comes right after a file was moved onto the project's path, when the restore
        // is done but the export is not.
        std::vector<std::string> environment{"SIGNAL_AFTER_MOVE_ONTO=/site.nbp"};
        if (!exchange)
            environment.emplace_back("REFUSED_RENAME_FLAGS=1");
        const ProgramResult result = runFailing({}, {"export", project, path(L"a.pts")}, environment);
        // 128 plus the signal's number, so 130 for SIGINT, the same code that the help text gives
        // for Ctrl-C.
        EXPECT_EQ(result.exitCode, 128 + SIGINT) << result.output;
        // The project on disk has changed although the job was cancelled, so the user must still
        // learn of the restore and of where the damaged file went.
        EXPECT_THAT(result.output, HasSubstr("nbexport: warning: " + project + ": restored from " +
                                             path(L"site Support/site.nbp.bk1") + "; the damaged file is kept as " +
                                             path(L"site Support/site.nbp.damaged") + "\n"));
        EXPECT_THAT(result.output, testing::EndsWith("nbexport: cancelled\n"));
    }
}

TEST_F(HostOnAFailingDisk, ATemporaryFolderThatCannotBeRemovedIsNamedWithTheSystemsReason)
{
    // A folder of the test's own for TMPDIR: what the host cannot remove can be listed there, and
    // it goes away with the fixture.
    Filesystem::createDirectory(folder / L"scratch");
    const ProgramResult result =
        runFailing({"rmdir", "/Varnholt_PELRA-", EIO, 0, "all"}, {"export", path(L"site.nbp"), path(L"a.pts")},
                   {"TMPDIR=" + path(L"scratch")});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::wstring> left = Filesystem::listOrEmpty(folder / L"scratch");
    // If nothing were left, the loop below would check nothing and the test would pass without
    // having tested the warning.
    ASSERT_FALSE(left.empty());
    for (const std::wstring& stays : left) {
        EXPECT_THAT(result.output, HasSubstr("nbexport: warning: " + wideToUtf8(stays) +
                                             ": cannot be removed, so it stays: " + std::strerror(EIO)));
    }
}

TEST_F(HostOnAFailingDisk, AStructuredExportThatFailsNamesTheFileThatItKeeps)
{
    const std::string output = path(L"a.e57");
    // The grids are read in the order of the scans. When scan2 fails, scan1's 1001 points are
    // already written; when scan1 fails, the file has no scan yet. The third row repeats the first
    // with an earlier file in place.
    const struct
    {
        std::string failingGrid;
        std::string kept; ///< The line that names the file, or nothing when an earlier file stays instead.
    } cases[] = {
        {"/scan2.nbc", output + ": kept with the 1 scan written before the failure, 1001 points\n"},
        {"/scan1.nbc", output + ": kept with no scan, as the failure came before the first\n"},
        {"/scan2.nbc", ""},
    };
    for (const auto& [failingGrid, kept] : cases) {
        // Clears what the row before has kept, so that a file found afterwards comes from this run
        // or was put there just below.
        Filesystem::remove(utf8ToWide(output));
        if (kept.empty())
            folder.write(L"a.e57", "earlier");
        const ProgramResult result = runFailing({"pread", failingGrid}, {"structured", path(L"site.nbp"), output});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        // The table's leading slash serves to match the path and is cut off here. The failure has
        // to be the last line, after the one about the kept file.
        EXPECT_THAT(result.output,
                    testing::EndsWith(failingGrid.substr(1) + ": cannot be read: " + std::strerror(EIO) + "\n"));
        if (kept.empty()) {
            // A partial result does not replace an earlier file: that file keeps its bytes, and
            // the output says nothing of anything being kept.
            EXPECT_THAT(result.output, testing::Not(HasSubstr("kept")));
            EXPECT_EQ(folder.read(L"a.e57"), "earlier");
        } else {
            EXPECT_THAT(result.output, testing::StartsWith(kept));
            EXPECT_TRUE(std::filesystem::is_regular_file(output));
        }
    }
}

/// The host with one C++ allocation refused, from its start to its last exit handler, as a system that has run out of
/// memory refuses it; see RefusingAllocations.cpp.
class HostWithoutMemory : public Host
{
protected:
    // Skipping here leaves the function before the sample is made, and the test's body is not run
    // either. Otherwise the base's version has to be called by name, since this override takes its
    // place.
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "a sanitizer's allocator cannot be refused from a preload";
#endif
        Host::SetUp();
    }

    /// Refuses the `k`-th allocation, or none with 0. `countTo` gets how many there were.
    static ProgramResult runRefusing(std::size_t k, const std::vector<std::string>& arguments,
                                     const std::string& countTo = "")
    {
        // The settings act on the host alone. `k` counts from 1, so 1 refuses the very first
        // allocation, before the command line has been read.
        std::vector<std::string> command{"env", "LD_PRELOAD=" REFUSING_ALLOCATIONS, "REFUSE_KIND=cpp",
                                         "REFUSE_AT=" + std::to_string(k)};
        if (!countTo.empty())
            command.push_back("REFUSE_COUNT_TO=" + countTo);
        command.emplace_back(NBEXPORT_HOST);
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runProgram(command);
    }

    /// How many allocations the host makes for `arguments` when none is refused.
    std::size_t allocationsFor(const std::vector<std::string>& arguments) const
    {
        const std::string counts = path(L"counts");
        EXPECT_EQ(runRefusing(0, arguments, counts).exitCode, 0);
        std::smatch found;
        const std::string text = folder.read(L"counts");
        EXPECT_TRUE(std::regex_search(text, found, std::regex("cpp=([0-9]+)"))) << text;
        return found.empty() ? 0 : std::stoul(found[1]);
    }

    /// The lines of `output` that begin with `start`.
    static std::vector<std::string> linesStartingWith(const std::string& output, const std::string& start)
    {
        std::vector<std::string> lines;
        std::istringstream text(output);
        for (std::string line; std::getline(text, line);) {
            if (line.starts_with(start))
                lines.push_back(line);
        }
        return lines;
    }

    // The system's own text for the error, so the comparisons follow the C library's wording.
    const std::string outOfMemory = std::strerror(ENOMEM);
};

TEST_F(HostWithoutMemory, AJobWhoseOutputIsInPlaceEndsWellAndNamesEachFileOnce)
{
    const std::string out = path(L"out");
    const struct
    {
        std::vector<std::string> arguments;
        std::vector<std::string> files;
    } cases[] = {
        {{"export", path(L"site.nbp"), out + "/a.nbs"}, {out + "/a.nbs"}},
        {{"panoramas", path(L"site.nbp"), out + "/p"}, {out + "/p/scan1.png", out + "/p/scan2.png"}},
    };
    for (const auto& [arguments, files] : cases) {
        // From the last allocation back to the last one before the files are in place, which fails the job.
        for (std::size_t k = allocationsFor(arguments); k > 0; --k) {
            SCOPED_TRACE(arguments.front() + " with allocation " + std::to_string(k) + " refused");
            // Each round starts with an empty folder, so a file found in it was written by this
            // run and not by the one before.
            std::filesystem::remove_all(out);
            std::filesystem::create_directory(out);
            const ProgramResult result = runRefusing(k, arguments);
            const bool inPlace = std::ranges::all_of(
                files, [](const std::string& file) { return std::filesystem::is_regular_file(file); });
            // At least one file is missing, so this refusal came before the job was done and must
            // fail it. Refusals earlier still would do the same, and the walk ends here.
            if (!inPlace) {
                EXPECT_EQ(result.exitCode, 1) << result.output;
                break;
            }
            // The end of the XML library at exit is another matter; all the same, every file must be named.
            const bool signalled = result.exitCode != 0 && result.output.find("terminate called") != std::string::npos;
            if (!signalled) {
                EXPECT_EQ(result.exitCode, 0) << result.output;
            }
            EXPECT_THAT(result.output, testing::Not(HasSubstr("bad_alloc")));
            const std::vector<std::string> unnamed =
                linesStartingWith(result.output, "nbexport: warning: not every file written may be named: ");
            // The one accepted excuse for a file without a line: a warning that says so and gives
            // the lack of memory as the reason.
            if (!unnamed.empty()) {
                EXPECT_THAT(unnamed.front(), HasSubstr(outOfMemory));
                continue;
            }
            for (const std::string& file : files) {
                const std::vector<std::string> named = linesStartingWith(result.output, file + ": ");
                // Exactly one line for each file. Warnings begin with "nbexport: " and so are not
                // counted, and a second line after some retry would be noticed.
                ASSERT_EQ(named.size(), 1U) << result.output;
                // If the count is missing, exactly one warning about this file has to explain it
                // with the lack of memory.
                if (named.front() == file + ": written; its points cannot be counted") {
                    EXPECT_THAT(linesStartingWith(result.output, "nbexport: warning: " + file),
                                testing::ElementsAre(HasSubstr(outOfMemory)));
                }
            }
        }
    }
}

TEST_F(HostWithoutMemory, SaysInWhichStepMemoryRanOut)
{
    const std::string project = path(L"site.nbp");
    const std::vector<std::string> arguments{"export", project, path(L"a.nbs")};
    const std::string reason = ": " + outOfMemory + "\n";
    // The very first allocation belongs to reading the command line, so that step is the one
    // named, and nothing else is printed.
    EXPECT_EQ(runRefusing(1, arguments).output, "nbexport: the command line cannot be read" + reason);

    // Every so many allocations, across the whole run: a failure always says that memory ran out, and which step of
    // the host's own failed, unless the library has said more.
    constexpr std::size_t kStride = 97;
    bool loadFailed = false;
    // Tries allocations 1, 98, 195 and so on. The bound is evaluated anew for each round by a full
    // run without a refusal, which writes a.nbs.
    for (std::size_t k = 1; k < allocationsFor(arguments); k += kStride) {
        // The counting run in the loop's condition has just written this file, so it is removed to
        // let the refused run start without an earlier output.
        Filesystem::remove(folder / L"a.nbs");
        const ProgramResult result = runRefusing(k, arguments);
        EXPECT_THAT(result.output, testing::Not(HasSubstr("bad_alloc"))) << k;
        if (result.exitCode == 1) {
            // The pattern is tied to the end of the output, so the last line itself has to say
            // that memory ran out. Three wordings are accepted, as the reason may come from the
            // system or from the library.
            EXPECT_THAT(result.output, testing::ContainsRegex("(Cannot allocate|not enough|out of) memory[^\n]*\n$"))
                << k;
        }
        // Remembers whether some round hit the loading of the project and got exactly this
        // message.
        loadFailed = loadFailed || result.output == "nbexport: " + project + ": cannot be loaded" + reason;
    }
    // Makes sure that the stride did not step over the loading altogether, which would leave its
    // message untested.
    EXPECT_TRUE(loadFailed);
}

TEST_F(Host, ATemporaryFolderThatCannotBeMadeIsNamedWithTheSystemsReason)
{
    // TMPDIR names a folder that does not exist, so the failure is a real one of the system,
    // ENOENT, and needs no preloaded library.
    const ProgramResult result =
        runProgram({"env", "TMPDIR=" + path(L"none"), NBEXPORT_HOST, "export", path(L"site.nbp"), path(L"a.pts")});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_THAT(result.output, HasSubstr("the temporary folder cannot be made: " + std::string(std::strerror(ENOENT))));
}

} // namespace
} // namespace Varnholt::Stratavox
